#pragma once

#include <QWidget>
#include <functional>

#include "ui/help/HelpBrowser.h"

namespace q4726 {

// The help pane: shows the help page of the selected setting and the pages the main window sends. Pages come
// from the edition's compiled help file; a "Help_topics" link opens the help viewer instead, a
// "Shortcut_topics" link and every address outside the help files and the local disk are not followed, and no
// page opens a window of its own. The pane navigates only when it is asked for another page (or to refresh);
// painting never navigates.
//
// Used by the main window:
//   ShowPage(address)  shows a page ("its:" + program folder + language prefix + topic prefix + page +
//   ".HTM"); RefreshPage()      loads the page shown again; SetDocked(bool)    docks the pane (in the
//   inspector) or lets it float as a window of its own.
class TFormWebHelp : public QWidget {
public:
    explicit TFormWebHelp(QWidget* parent = nullptr);

    // Remembers the address and shows it, unless it is the page already shown.
    void ShowPage(const QString& address);
    void RefreshPage();
    void SetDocked(bool docked);
    bool docked() const { return m_docked; }
    // The hit-test threshold of the docking heuristic: 15 docked, 100 floating.
    int hitTestThreshold() const { return m_threshold; }
    const QString& page() const { return m_page; }

    // Called with the pane and its docked flag when the pane asks its host to dock or float it.
    std::function<void(TFormWebHelp* pane, bool docked)> OnDocking;
    // Opens a "Help_topics" page in the help viewer; by default the program's viewer window.
    std::function<void(const QString& topicPath)> OnOpenViewer;

    HelpBrowser* wbHelp() const { return m_browser; }
    // Pages the pane loaded.
    int navigations() const { return m_browser->navigations(); }

private:
    QString guard(const QString& address);

    HelpBrowser* m_browser;
    QString m_page;
    bool m_docked = true;
    int m_threshold = 15;
};

} // namespace q4726
