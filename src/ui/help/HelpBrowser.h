#pragma once

#include <QTextBrowser>
#include <functional>
#include <map>
#include <memory>

namespace q4726 {

class ChmFile;

// A text browser that shows the pages of compiled help files (its: addresses) and local files, and follows
// nothing else. Every navigation, whether asked for, a clicked link or a step back, passes `Guard` first.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    ~HelpBrowser() override;

    // Shows an address ("its:<file>::<page>", file: or an absolute path). False when it was not followed.
    bool navigate(const QString& address);
    // The address shown, in the form navigate() takes.
    QString currentAddress() const { return m_current; }
    // How many pages were loaded.
    int navigations() const { return m_navigations; }

    // Decides whether an address is followed; the address it returns is the one shown, empty for none.
    // Without a guard, pages of help files and local files are followed.
    std::function<QString(const QString& address)> Guard;

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    void linkClicked(const QUrl& link);
    ChmFile* helpFile(const QString& path);
    static QString addressOf(const QUrl& url);
    static QUrl urlOf(const QString& address);

    std::map<QString, std::unique_ptr<ChmFile>> m_files;
    QString m_current;
    int m_navigations = 0;
};

// The help viewer: a window of its own over a compiled help file, opened at a topic or at the file's default
// topic. One window serves the program.
class HelpViewer : public QWidget {
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    // The topic path is the help file, optionally followed by "::" and a page inside it.
    bool showTopic(const QString& topicPath);
    HelpBrowser* browser() const { return m_browser; }

private:
    HelpBrowser* m_browser;
};

// Opens the program's help viewer at a topic path (the file, optionally "::" and a page); false when the help
// file or its page cannot be read.
bool ShowHelpTopic(const QString& topicPath);
// The program's help viewer; null until a topic was shown.
HelpViewer* helpViewer();

} // namespace q4726
