#pragma once

#include <QString>
#include <optional>

#include "model/ProgramValues.h"

namespace q4726 {

// A page inside a compiled help file: "its:" + the file's path + "::" + the page's path inside it.
struct ItsAddress {
    QString file;
    QString inner; // '/'-separated, from the root
};

// Reads "its:<file>::<inner>" (also "ms-its:" and "mk:@MSITStore:", in any case, '\' or '/' inside); nothing
// for another address.
std::optional<ItsAddress> parseItsAddress(const QString& address);
// The address in the form the pane shows it: "its:" + file + "::" + inner with '/' separators.
QString itsAddressText(const ItsAddress& address);

// A link as written in a page, made absolute against the page it is on: an its: page's link stays inside the
// same help file; a link with a scheme or an absolute path is returned as it stands.
QString resolveHelpLink(const QString& page, const QString& link);

// What the help pane does with an address it is asked to follow.
enum class HelpLinkAction {
    FollowInPane,
    OpenViewer, // a "Help_topics" page: opened in the help viewer instead
    Drop,
};
struct HelpLinkDecision {
    HelpLinkAction action = HelpLinkAction::Drop;
    QString target; // the address to follow, or the viewer's topic path
};

// The pane's rules: an address containing "Help_topics" opens the help viewer at the program folder, the help
// language prefix and the help file name followed by "::\Help_topics\" and what follows "Help_topics" and one
// separator; one containing "Shortcut_topics" is not followed; a page of a help file (its:) or a local file
// (file: or an absolute path) is followed in the pane; any other address is not followed.
HelpLinkDecision decideHelpLink(const QString& address, const ProgramValues& values);

// The viewer's topic path for a "Help_topics" address.
QString helpViewerTopic(const QString& address, const ProgramValues& values);

// A viewer topic path: the help file, then optionally "::" and the page inside it.
ItsAddress parseViewerTopic(const QString& topicPath);

} // namespace q4726
