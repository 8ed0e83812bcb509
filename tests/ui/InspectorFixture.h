#pragma once

// A property inspector in a window of its own over a real panel model bound to a panel file in a temporary
// program folder, for the inspector and editor tests.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "model/PanelFixture.h"
#include "ui/inspector/ObjectInspectorForm.h"
#include "ui/inspector/PropEditor.h"

namespace q4726 {

struct InspectorWindow {
    PanelFixture panel;
    std::unique_ptr<QWidget> window;
    TFormObjectInspector* inspector = nullptr;
    // The other control of the window, where the focus goes when it leaves the inspector.
    QLineEdit* outside = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList errors; // the inspector's error handler

    // Loads the fixture as the panel file and shows an active window with the inspector wired as the main
    // window wires it.
    bool open(const QString& fixture = QStringLiteral("panel_model.xml")) {
        if (!panel.load(fixture))
            return false;
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        outside = new QLineEdit(window.get());
        outside->setObjectName(QStringLiteral("outside"));
        inspector = new TFormObjectInspector(window.get());
        layout->addWidget(outside);
        layout->addWidget(inspector, 1);
        inspector->WireEditors();
        inspector->SetErrorHandler([this](const QString& text) { errors << text; });
        tester = std::make_unique<QAbstractItemModelTester>(
            inspector->controller().model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        window->resize(420, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }

    TPropBase* object(const QString& name) const { return panel.object(name); }

    // Shows the object and makes its row with that setting current, as a click on it does.
    bool select(const QString& objectName, const QString& setting) {
        TPropBase* o = object(objectName);
        if (!o)
            return false;
        if (inspector->shownObject() != o) {
            inspector->SetObject(o);
            // Painted, as the user sees the rows before choosing one: some getters set the limits of others.
            window->grab();
        }
        return clickRow(setting);
    }

    // Clicks the row of the shown object's setting, as the user chooses a row.
    bool clickRow(const QString& setting) {
        const int row = inspector->controller().model()->rowOf(setting);
        if (row < 0)
            return false;
        QTableView* grid = inspector->grid();
        const QModelIndex index = grid->model()->index(row, 0);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return inspector->CurrentRow() == row;
    }

    QWidget* placed() const {
        TPropEditor* e = inspector->placedEditor();
        return e ? e->widget() : nullptr;
    }

    // Leaves the inspector, which commits the focused editor.
    void leave() {
        outside->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }

    static void paste(QWidget* target, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(target, QKeySequence::Paste);
    }

    QString field(const QString& dataset, const QString& key, const QString& name) const {
        return panel.fileField(dataset, key, name);
    }
};

} // namespace q4726
