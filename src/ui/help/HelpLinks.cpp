/*
 * Parses, resolves and judges help addresses as text. A link written in a page is made absolute by
 * resolveHelpLink(), and decideHelpLink() then picks the pane, the viewer or nothing. For the
 * viewer, helpViewerTopic() builds a path in the form that parseViewerTopic() takes apart. Page
 * names pass through ChmFile::normalisedName(), and parsing and resolving an its: address treat an
 * empty result as no page.
 */
#include "ui/help/HelpLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "platform/ChmFile.h"

namespace q4726 {

namespace {

const QString kHelpTopics = QStringLiteral("Help_topics");
const QString kShortcutTopics = QStringLiteral("Shortcut_topics");
const QString kSeparator = QStringLiteral("::");

// Gives the length of the prefix found, so the caller can cut off any of the three forms alike, or
// -1 for none.
qsizetype itsPrefixLength(const QString& address) {
    for (const char* prefix : {"its:", "ms-its:", "mk:@MSITStore:"}) {
        const QLatin1String p(prefix);
        if (address.startsWith(p, Qt::CaseInsensitive))
            return p.size();
    }
    return -1;
}

bool hasScheme(const QString& link) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // "C:\..." is a drive, not a scheme.
    return scheme.match(link).hasMatch() &&
           !(link.size() > 2 && link.at(1) == QLatin1Char(':') &&
             (link.at(2) == QLatin1Char('\\') || link.at(2) == QLatin1Char('/')));
}

} // namespace

std::optional<ItsAddress> parseItsAddress(const QString& address) {
    const qsizetype prefix = itsPrefixLength(address);
    if (prefix < 0)
        return std::nullopt;
    const QString rest = address.mid(prefix);
    const qsizetype cut = rest.indexOf(kSeparator);
    // Refuses both a missing separator and an empty file name: "its:::/a.htm" has its separator at
    // 0.
    if (cut <= 0)
        return std::nullopt;
    ItsAddress a;
    a.file = rest.left(cut);
    a.inner = ChmFile::normalisedName(rest.mid(cut + 2));
    if (a.inner.isEmpty())
        return std::nullopt;
    return a;
}

QString itsAddressText(const ItsAddress& address) {
    return QStringLiteral("its:") + address.file + kSeparator + address.inner;
}

QString resolveHelpLink(const QString& page, const QString& link) {
    if (link.isEmpty() || hasScheme(link) || link.startsWith(QLatin1Char('/')))
        return link;
    const std::optional<ItsAddress> base = parseItsAddress(page);
    if (base) {
        // Keeps the page's folder with its final slash; a page name without a slash gives an empty
        // folder. From /docs/one.htm, the link ..\img\x.htm#top becomes /docs/../img/x.htm before
        // it is normalised.
        QString folder = base->inner.left(base->inner.lastIndexOf(QLatin1Char('/')) + 1);
        QString target = link;
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype fragment = target.indexOf(QLatin1Char('#'));
        // The inner path names a page to look up in the help file, so the fragment must not become
        // part of the name.
        if (fragment >= 0)
            target.truncate(fragment);
        const QString inner = ChmFile::normalisedName(folder + target);
        // A link that climbs out of the help file leads nowhere.
        if (inner.isEmpty())
            return QString();
        return itsAddressText({base->file, inner});
    }
    if (page.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || page.startsWith(QLatin1Char('/'))) {
        const QString path =
            page.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(page).toLocalFile() : page;
        QString target = link;
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // cleanPath() folds the ".." steps: ../two.htm on /h/docs/one.htm gives /h/two.htm.
        return QDir::cleanPath(QFileInfo(path).path() + QLatin1Char('/') + target);
    }
    return link;
}

QString helpViewerTopic(const QString& address, const ProgramValues& values) {
    const qsizetype at = address.indexOf(kHelpTopics);
    // The extra 1 skips the separator after the folder name. An address ending in
    // /Help_topics/intro/x.htm leaves intro/x.htm, and the topic path ends in
    // ::\Help_topics\intro\x.htm. With nothing after the folder name, rest is empty and the path
    // ends at the folder.
    QString rest = at < 0 ? QString() : address.mid(at + kHelpTopics.size() + 1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return values.programFolder + values.languagePrefix + values.helpFileName + QStringLiteral("::\\") +
           kHelpTopics + QLatin1Char('\\') + rest;
}

HelpLinkDecision decideHelpLink(const QString& address, const ProgramValues& values) {
    // The two folder names are tested before the kind of address, so they also decide for help
    // file pages, which the its: test would otherwise keep in the pane. The match is
    // case-sensitive and may lie anywhere in the address.
    if (address.contains(kHelpTopics))
        return {HelpLinkAction::OpenViewer, helpViewerTopic(address, values)};
    if (address.contains(kShortcutTopics))
        return {HelpLinkAction::Drop, QString()};
    if (const std::optional<ItsAddress> its = parseItsAddress(address))
        return {HelpLinkAction::FollowInPane, itsAddressText(*its)};
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(address);
        // isLocalFile() looks at the scheme alone; the host test is what drops a file: address
        // that names another machine.
        if (url.isLocalFile() && url.host().isEmpty())
            return {HelpLinkAction::FollowInPane, address};
        return {HelpLinkAction::Drop, QString()};
    }
    if (address.startsWith(QLatin1Char('/')))
        return {HelpLinkAction::FollowInPane, address};
    // Web, mail and every other address stays outside the help pane.
    return {HelpLinkAction::Drop, QString()};
}

// Unlike parseItsAddress(), this cannot fail: without a separator the whole text is the file and
// inner stays empty, which HelpViewer::showTopic() takes as a request for the default topic.
ItsAddress parseViewerTopic(const QString& topicPath) {
    ItsAddress a;
    const qsizetype cut = topicPath.indexOf(kSeparator);
    if (cut < 0) {
        a.file = topicPath;
        return a;
    }
    a.file = topicPath.left(cut);
    a.inner = ChmFile::normalisedName(topicPath.mid(cut + 2));
    return a;
}

} // namespace q4726
