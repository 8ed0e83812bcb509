/*
 * Shows the running log of a session, counts its resends and errors, and offers one button that
 * closes the window or asks whether to break the session off. Each show starts afresh: log and
 * counters are cleared, and the text events of the current transport are directed here, where they
 * are formatted and appended. Transport and session state are reached through callbacks, and a
 * confirmed cancel goes to the receiver as a message instead of being carried out here. One shared
 * instance is created on first use.
 */
#include "comm/windows/CommStatusForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "comm/CommMessages.h"
#include "comm/uQ4726Communication.h"
#include "model/Prompter.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

constexpr int kWidth = 434;
constexpr int kHeight = 470;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 33;
constexpr int kCounterGap = 10;

TCommStatusForm* g_statusForm = nullptr;

void deleteStatusForm() {
    delete g_statusForm;
    g_statusForm = nullptr;
}

} // namespace

TCommStatusForm::TCommStatusForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(Translate(QStringLiteral("Estado da comunicação")));
    setFixedSize(kWidth, kHeight);
    setModal(false);

    EventLog = new QTextEdit(this);
    EventLog->setReadOnly(true);
    EventLog->setLineWrapMode(QTextEdit::NoWrap);
    EventLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EventLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Taken while the log is still empty; plain lines use it, and error lines derive their style
    // from it.
    m_defaultFormat = EventLog->currentCharFormat();

    Label1 = new QLabel(Translate(QStringLiteral("Cont. Erros:")), this);
    lblErrorCount = new QLabel(QStringLiteral("0"), this);
    Label1->hide();
    lblErrorCount->hide();
    Label2 = new QLabel(Translate(QStringLiteral("Cont. Repet.:")), this);
    lblRetryCount = new QLabel(QStringLiteral("0"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->hide();

    btbnMulti = new QPushButton(Translate(QStringLiteral("Anular")), this);
    QFont bold = btbnMulti->font();
    bold.setBold(true);
    btbnMulti->setFont(bold);
    // Buttons in a QDialog are auto-default, so without this Enter could press the cancel button.
    btbnMulti->setAutoDefault(false);
    connect(btbnMulti, &QPushButton::clicked, this, [this] { Cancel(); });

    placeControls();
}

// Works up from the bottom edge: at a height of 470 the button starts at 470 - 8 - 33 = 429, and
// the log takes the 421 pixels above the margin.
void TCommStatusForm::placeControls() {
    const int buttonTop = height() - kMargin - kButtonHeight;
    EventLog->setGeometry(0, 0, width(), buttonTop - kMargin);
    btbnMulti->setGeometry(width() - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    const int labelTop = buttonTop + (kButtonHeight - Label2->sizeHint().height()) / 2;
    const auto placePair = [labelTop](QLabel* caption, QLabel* counter, int left) {
        caption->adjustSize();
        counter->adjustSize();
        caption->move(left, labelTop);
        counter->move(caption->x() + caption->width() + kCounterGap, labelTop);
    };
    placePair(Label2, lblRetryCount, kMargin);
    // Needs the first pair in its final place, since it starts 32 pixels after the retry counter
    // ends. The progress bar in turn starts at this caption's left edge, sharing the space of the
    // error counter; both are hidden at construction.
    placePair(Label1, lblErrorCount, lblRetryCount->x() + lblRetryCount->width() + 4 * kMargin);
    ProgressBar->setGeometry(Label1->x(), buttonTop, btbnMulti->x() - kMargin - Label1->x(), kButtonHeight);
}

void TCommStatusForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeControls();
}

void TCommStatusForm::showEvent(QShowEvent* event) {
    // Centred at the first show only; later shows leave the window where the user moved it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    EventLog->clear();
    // Must be reset together with the text, because appendLine takes 0 to mean that the first
    // block is still unused.
    m_lineCount = 0;
    EventLog->setFocus();
    m_errorCount = 0;
    m_retryCount = 0;
    lblErrorCount->setText(QStringLiteral("0"));
    lblRetryCount->setText(QStringLiteral("0"));
    HookCommEvents(false);
    EventLog->setCurrentCharFormat(m_defaultFormat);
    btbnMulti->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    placeControls();
    QDialog::showEvent(event);
}

void TCommStatusForm::closeEvent(QCloseEvent* event) {
    // A plain close: QDialog would turn it into reject(), which is the cancel button here.
    event->accept();
    if (OnStatusClosed)
        OnStatusClosed(this);
}

// Acts on the transport that is current at the moment of the call. Unhooking therefore has to come
// before another transport is chosen, and it clears both handlers whoever set them.
void TCommStatusForm::HookCommEvents(bool unhook) {
    TQ4726BaseCommunication* transport = CurrentTransport ? CurrentTransport() : nullptr;
    if (!transport)
        return;
    if (unhook) {
        transport->OnStatusText = nullptr;
        transport->OnErrorText = nullptr;
        return;
    }
    // The handlers stay in the transport and may be called after this window is deleted; the
    // guarded pointer turns such calls into nothing.
    const QPointer<TCommStatusForm> self(this);
    transport->OnStatusText = [self](QObject* sender, const QString& text) {
        if (self)
            self->InfoLine(sender, text);
    };
    transport->OnErrorText = [self](QObject* sender, int code, const QString& text) {
        if (self)
            self->ErrorLine(sender, code, text);
    };
}

void TCommStatusForm::appendLine(const QString& text, const QTextCharFormat& format) {
    QTextCursor cursor(EventLog->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, which the first line fills. Opening a new block for
    // it as well would leave a blank line at the top.
    if (m_lineCount > 0)
        cursor.insertBlock(cursor.blockFormat(), format);
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cursor.insertText(plain, format);
    // Counts calls, not blocks: a text such as "a\r\nb" adds two blocks but raises this by one.
    // The code relies just on whether it is zero.
    ++m_lineCount;
    EventLog->verticalScrollBar()->setValue(EventLog->verticalScrollBar()->maximum());
}

void TCommStatusForm::AddLine(const QString& text) {
    appendLine(text, m_defaultFormat);
}

void TCommStatusForm::InfoLine(QObject*, const QString& text) {
    // Resends are recognised by their text alone, so the transport's wording must equal this
    // translated string exactly, or the counter stands still.
    if (text == Translate(QStringLiteral("A retransmitir . . ."))) {
        ++m_retryCount;
        lblRetryCount->setText(QString::number(m_retryCount));
        lblRetryCount->adjustSize();
    }
    appendLine(text == QLatin1String(" ") ? text : Translate(QStringLiteral("(INFO) ")) + text,
               m_defaultFormat);
}

void TCommStatusForm::ErrorLine(QObject*, int code, const QString& text) {
    QTextCharFormat format = m_defaultFormat;
    format.setFontWeight(QFont::Bold);
    format.setFontPointSize(12);
    format.setForeground(Qt::red);
    // The code goes in first and the text last, so a "%d" inside the text is left alone. Code 3
    // with "Erro ao ligar" gives "(ERRO) 3 : Erro ao ligar" where the pattern is untranslated.
    const QString line = Translate(QStringLiteral("(ERRO) %d : %s"))
                             .replace(QLatin1String("%d"), QString::number(code))
                             .replace(QLatin1String("%s"), text);
    appendLine(line, format);
    EventLog->setCurrentCharFormat(m_defaultFormat);
    ++m_errorCount;
    lblErrorCount->setText(QString::number(m_errorCount));
    lblErrorCount->adjustSize();
}

void TCommStatusForm::Cancel() {
    // Without a callback the session counts as closed. A session that is closed or still
    // connecting is not asked about; the window just closes, which runs OnStatusClosed.
    const TCommSessionState state = SessionState ? SessionState() : TCommSessionState::Closed;
    if (state != TCommSessionState::Open && state != TCommSessionState::Closing) {
        close();
        return;
    }
    // Behind the other windows while the question is asked, so that the question is not hidden.
    lower();
    const bool yes =
        askUser(TPromptKind::Information, QCoreApplication::applicationName(),
                Translate(QStringLiteral("Tem a certeza de que deseja desligar?")), pbYes | pbNo) == pbYes;
    // Any answer but Yes leaves the session as it is. The window stays open in both cases and
    // comes back to the front.
    if (yes)
        postCommMessage(m_receiver, CommMessage::ErrorOrCancel);
    raise();
}

QStringList TCommStatusForm::lines() const {
    QStringList list;
    // A cleared document still holds one empty block, which would otherwise be returned as a line.
    if (m_lineCount == 0)
        return list;
    for (QTextBlock block = EventLog->document()->begin(); block.isValid(); block = block.next())
        list.append(block.text());
    return list;
}

// The index counts blocks from 0, as in lines(). An empty block has no fragment, so its own
// character format is used; an index out of range gives a default format.
QTextCharFormat TCommStatusForm::lineFormat(int line) const {
    const QTextBlock block = EventLog->document()->findBlockByNumber(line);
    if (!block.isValid())
        return {};
    const QTextBlock::iterator first = block.begin();
    return first.atEnd() ? block.charFormat() : first.fragment().charFormat();
}

TCommStatusForm* GetCommStatusForm() {
    if (!g_statusForm) {
        // Created without a parent, so no other widget deletes it; the post routine does.
        g_statusForm = new TCommStatusForm();
        // Post routines run first in the application's destructor, while widgets may still be deleted.
        qAddPostRoutine(deleteStatusForm);
    }
    return g_statusForm;
}

void AddCommLogLine(const QString& text) {
    GetCommStatusForm()->AddLine(text);
}

} // namespace q4726
