#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace q4726::test {

// Answers the modal dialogs a step opens, in the order they come, as the user would: a timer looks at the
// active modal widget and hands the first expected dialog of the right class to its script. The script runs
// from the event loop of the dialog it got, so a dialog it opens in turn is answered by the next entry.
class ModalScript : public QObject {
public:
    ModalScript() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::look);
        m_timer.start();
    }

    template <class Dialog>
    void expect(std::function<void(Dialog&)> act) {
        m_expected.push_back({[](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; },
                              [act = std::move(act)](QWidget* w) {
                                  if (auto* d = dynamic_cast<Dialog*>(w))
                                      act(*d);
                              }});
    }

    // Every expected dialog came and was answered.
    bool done() const { return m_expected.empty(); }
    int pending() const { return int(m_expected.size()); }
    void clear() { m_expected.clear(); }
    // The dialogs that came unexpected, each closed after a while so that the test goes on to fail.
    QStringList takeStrays() {
        QStringList strays = m_strays;
        m_strays.clear();
        return strays;
    }

private:
    struct Entry {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };

    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answering) {
            m_stray = nullptr;
            return;
        }
        if (m_expected.empty() || !m_expected.front().matches(modal)) {
            if (modal != m_stray) {
                m_stray = modal;
                m_straySince.start();
            } else if (m_straySince.elapsed() > 8000) {
                m_strays << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" ") +
                                modal->windowTitle();
                m_stray = nullptr;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            return;
        }
        m_stray = nullptr;
        Entry entry = std::move(m_expected.front());
        m_expected.pop_front();
        m_answering = modal;
        QPointer<QWidget> target(modal);
        QMetaObject::invokeMethod(
            this,
            [this, entry = std::move(entry), target] {
                if (target)
                    entry.act(target);
                m_answering = nullptr;
            },
            Qt::QueuedConnection);
    }

    QTimer m_timer;
    std::deque<Entry> m_expected;
    QPointer<QWidget> m_answering;
    QPointer<QWidget> m_stray;
    QElapsedTimer m_straySince;
    QStringList m_strays;
};

} // namespace q4726::test
