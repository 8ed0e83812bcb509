/*
 * Shows pages from compiled help files and keeps one viewer window for the program. navigate()
 * asks the guard and sets the source; Qt then calls doSetSource(), which asks the guard again,
 * records the address and lets the base class fetch the content through loadResource(). An
 * accepted address therefore reaches the guard twice, the second time as the guard's own answer,
 * so a guard must also accept what it returns.
 */
#include "ui/help/HelpBrowser.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "platform/ChmFile.h"
#include "platform/Files.h"
#include "ui/help/HelpLinks.h"

namespace q4726 {

namespace {

// The help file's path with its name matched without regard to case, as the system's own names are.
QString existingPath(const QString& path) {
    const QFileInfo info(path);
    return pathIgnoringCase(info.path(), info.fileName());
}

// The detected encoding counts only if the whole page decodes without error. Qt assumes UTF-8 when
// a page declares nothing, so such a page reaches Latin-1 only when its bytes are not valid UTF-8.
// Latin-1 has a character for every byte and cannot fail.
QString decodeHtml(const QByteArray& bytes) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (decoder.isValid()) {
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    // Help pages without a declared encoding are in the Windows code page.
    QStringDecoder latin(QStringDecoder::Latin1);
    return latin.decode(bytes);
}

QString defaultGuard(const QString& address) {
    // Help file pages are let through before decideHelpLink() sees them, because it would send a
    // "Help_topics" page to the viewer instead of following it. The empty ProgramValues does no
    // harm: they only shape viewer topics, which are not used here.
    if (parseItsAddress(address))
        return address;
    const HelpLinkDecision d = decideHelpLink(address, ProgramValues{});
    return d.action == HelpLinkAction::FollowInPane ? d.target : QString();
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // With link opening off, the browser only reports a click, and linkClicked() decides what
    // happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { linkClicked(link); });
}

HelpBrowser::~HelpBrowser() = default;

QString HelpBrowser::addressOf(const QUrl& url) {
    return QUrl::fromPercentEncoding(url.toEncoded());
}

// setPath() takes plain characters, so a '#' or '?' in a file name stays part of the path;
// addressOf() undoes the encoding, which lets addresses be compared as text.
QUrl HelpBrowser::urlOf(const QString& address) {
    if (const std::optional<ItsAddress> its = parseItsAddress(address)) {
        QUrl url;
        url.setScheme(QStringLiteral("its"));
        url.setPath(its->file + QStringLiteral("::") + its->inner);
        return url;
    }
    if (address.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(address);
    return QUrl(address);
}

// Each file is opened once and kept as long as the browser; the map owns it, so callers must not
// delete the pointer. A file that did not open keeps its entry too and is not constructed again.
ChmFile* HelpBrowser::helpFile(const QString& path) {
    const QString real = existingPath(path);
    auto it = m_files.find(real);
    if (it == m_files.end())
        it = m_files.emplace(real, std::make_unique<ChmFile>(real)).first;
    return it->second->isOpen() ? it->second.get() : nullptr;
}

bool HelpBrowser::navigate(const QString& address) {
    const QString target = Guard ? Guard(address) : defaultGuard(address);
    if (target.isEmpty())
        return false;
    const QUrl url = urlOf(target);
    // Setting the source to the page already shown would not load it again, hence the reload.
    if (addressOf(url) == addressOf(source()))
        reload();
    else
        setSource(url);
    // True means the address was allowed, not that its page could be read.
    return true;
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    const QString address = addressOf(name);
    // Steps back and forth through the history pass the same rules as every other navigation.
    const QString target = Guard ? Guard(address) : defaultGuard(address);
    if (target.isEmpty())
        return;
    ++m_navigations;
    // Recorded before the base class loads, so code running during the load already sees the new
    // address.
    m_current = target;
    QTextBrowser::doSetSource(urlOf(target), type);
}

void HelpBrowser::linkClicked(const QUrl& link) {
    const QString written = addressOf(link);
    // A link within the page only scrolls; it passes no guard and is not counted as a navigation.
    if (written.startsWith(QLatin1Char('#'))) {
        scrollToAnchor(written.mid(1));
        return;
    }
    navigate(resolveHelpLink(m_current, written));
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    const QString address = addressOf(name);
    if (const std::optional<ItsAddress> its = parseItsAddress(address)) {
        ChmFile* file = helpFile(its->file);
        const std::optional<QByteArray> bytes = file ? file->read(its->inner) : std::nullopt;
        if (!bytes) {
            // A topic the help file lacks (or no help file at all) shows an empty page; an empty answer
            // would make the browser complain on standard error.
            if (type == QTextDocument::HtmlResource)
                return QStringLiteral("<html><body></body></html>");
            return QVariant();
        }
        // Pages and style sheets are handed on as text; other resources, such as images, stay raw
        // bytes.
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return decodeHtml(*bytes);
        return *bytes;
    }
    if (name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    // Nothing is fetched from anywhere else.
    return QVariant();
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(Translate(QStringLiteral("Ajuda")));
    resize(700, 500);
    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("wbViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

bool HelpViewer::showTopic(const QString& topicPath) {
    ItsAddress topic = parseViewerTopic(topicPath);
    // Without a page the file's own default topic is looked up, and a file that offers none is a
    // failure.
    if (topic.inner.isEmpty() || topic.inner == QLatin1String("/")) {
        ChmFile file(existingPath(topic.file));
        if (!file.isOpen())
            return false;
        topic.inner = ChmFile::normalisedName(file.defaultTopic());
        if (topic.inner.isEmpty() || topic.inner == QLatin1String("/"))
            return false;
    }
    return m_browser->navigate(itsAddressText(topic));
}

namespace {

QPointer<HelpViewer>& viewerInstance() {
    // The pointer clears itself when the window is deleted on closing, so the next topic makes a
    // new window.
    static QPointer<HelpViewer> viewer;
    return viewer;
}

} // namespace

HelpViewer* helpViewer() {
    return viewerInstance().data();
}

bool ShowHelpTopic(const QString& topicPath) {
    QPointer<HelpViewer>& viewer = viewerInstance();
    if (!viewer) {
        viewer = new HelpViewer;
        viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The window is shown only after the topic is accepted, so a failed first call brings up no
    // empty window; the viewer stays for the next call.
    if (!viewer->showTopic(topicPath))
        return false;
    viewer->show();
    viewer->raise();
    return true;
}

} // namespace q4726
