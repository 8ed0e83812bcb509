/*
 * Hosts the help browser and decides, through decideHelpLink(), where each address leads. The
 * browser asks guard() through its Guard callback: an address to follow comes back resolved, a
 * viewer topic is handed on, and both other outcomes return an empty address.
 */
#include "ui/help/WebHelpForm.h"

#include <QVBoxLayout>

#include "model/ProgramValues.h"
#include "model/text/ResStrings.h"
#include "ui/help/HelpLinks.h"

namespace q4726 {

TFormWebHelp::TFormWebHelp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormWebHelp"));
    setWindowTitle(Translate(QStringLiteral("Ajuda")));
    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("wbHelp"));
    m_browser->Guard = [this](const QString& address) { return guard(address); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

QString TFormWebHelp::guard(const QString& address) {
    const HelpLinkDecision d = decideHelpLink(address, programValues());
    switch (d.action) {
    case HelpLinkAction::FollowInPane:
        return d.target;
    case HelpLinkAction::OpenViewer:
        if (OnOpenViewer)
            OnOpenViewer(d.target);
        else
            ShowHelpTopic(d.target);
        return QString();
    case HelpLinkAction::Drop:
        break;
    }
    return QString();
}

void TFormWebHelp::ShowPage(const QString& address) {
    m_page = address;
    // The resolved target is compared, since the address as given may differ from the one the
    // browser reports. RefreshPage() skips this test, so it does reload the same page.
    const HelpLinkDecision d = decideHelpLink(address, programValues());
    if (d.action == HelpLinkAction::FollowInPane && d.target == m_browser->currentAddress())
        return;
    m_browser->navigate(address);
}

void TFormWebHelp::RefreshPage() {
    if (!m_page.isEmpty())
        m_browser->navigate(m_page);
}

void TFormWebHelp::SetDocked(bool docked) {
    m_docked = docked;
    m_threshold = docked ? 15 : 100;
    // Both fields are set first, so a host that reads docked() inside the callback sees the new
    // state.
    if (OnDocking)
        OnDocking(this, docked);
}

} // namespace q4726
