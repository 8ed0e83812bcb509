/*
 * A dialog that edits the name, three-part version and change notes held by a TSaveAsController.
 * Each spin edit goes to the controller at once, and showParts then reads the minima and values
 * back into the spins. The name and the notes travel later: ok() hands both over just before
 * Accept, and the dialog closes only when that returns true. Because showParts writes to the same
 * spins the user types in, m_showing marks its own changes so that they are not taken for input.
 */
#include "ui/project/FormSaveAs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/text/ResStrings.h"
#include "ui/controls/MySpin.h"
#include "ui/project/ProjectNames.h"
#include "ui/project/SaveAsController.h"

namespace q4726 {

TFormSaveAs::TFormSaveAs(TSaveAsController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("FormSaveAs"));
    setWindowTitle(Translate(QStringLiteral("Grd. cmo")));
    m_project = new QLineEdit(this);
    m_project->setObjectName(QStringLiteral("edProject"));
    m_project->setMaxLength(kProjectNameMaxLength);
    m_project->setValidator(new TProjectNameValidator(m_project));

    auto* versionRow = new QHBoxLayout;
    const char* const names[] = {"seMajorVersion", "seMinorVersion", "seBuildVersion"};
    for (int i = 0; i < 3; ++i) {
        auto* spin = new TVKOSpinEdit(this);
        spin->setObjectName(QString::fromLatin1(names[i]));
        spin->setMaxValue(99);
        spin->setMinValue(0);
        spin->setLeadingZeros(2);
        spin->setValue(0);
        m_spins[i] = spin;
        versionRow->addWidget(spin);
        // Connected after the spin's limits and its first 0 are set, so this setup does not
        // overwrite the controller's version.
        connect(spin, &QLineEdit::textChanged, this, [this, i] { spinChanged(i); });
    }
    versionRow->addStretch();

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { capMemo(); });

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("BitBtnOk"));
    QPushButton* cancel =
        buttons->addButton(Translate(QStringLiteral("Cancelar")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Enter in the project field therefore cancels; saving takes a deliberate press of OK.
    cancel->setDefault(true);
    // OK goes through ok() and not straight to accept(), so the controller can keep the dialog
    // open.
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(Translate(QStringLiteral("Projecto:")), m_project);
    form->addRow(Translate(QStringLiteral("Versão:")), versionRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(Translate(QStringLiteral("Descrição das alterações:")), this));
    layout->addWidget(m_memo);
    layout->addWidget(buttons);
    m_project->setText(m_controller.projectName());
    showParts();
}

TFormSaveAs::~TFormSaveAs() = default;

void TFormSaveAs::SetProjectName(const QString& name) {
    m_project->setText(name);
    m_controller.SetProjectName(name);
    showParts();
}

// The controller's name, not the field's text: what is typed reaches the controller only in ok().
QString TFormSaveAs::GetProjectName() const {
    return m_controller.projectName();
}

void TFormSaveAs::showEvent(QShowEvent* event) {
    {
        // With signals held capMemo does not run, so stored notes are shown uncut whatever their
        // length.
        const QSignalBlocker block(m_memo);
        m_memo->setPlainText(m_controller.notes());
    }
    QDialog::showEvent(event);
}

// With editing at -1 all three spins follow the controller; otherwise that spin takes a new
// minimum but no new value.
void TFormSaveAs::showParts(int editing) {
    // setMinValue and setValue can change a spin's text, which would come back through spinChanged
    // and be stored as input.
    m_showing = true;
    const TSaveAsController::Part* parts[] = {&m_controller.major(), &m_controller.minor(),
                                              &m_controller.build()};
    for (int i = 0; i < 3; ++i) {
        // The minimum first: the spin limits the value it is given.
        m_spins[i]->setMinValue(parts[i]->minimum);
        // The spin being typed into keeps its text; it is limited when it is left.
        if (i != editing && m_spins[i]->value() != parts[i]->value)
            m_spins[i]->setValue(parts[i]->value);
    }
    m_showing = false;
}

// which is the index in m_spins: 0 major, 1 minor, anything else build.
void TFormSaveAs::spinChanged(int which) {
    if (m_showing)
        return;
    const int value = m_spins[which]->value();
    if (which == 0)
        m_controller.setMajor(value);
    else if (which == 1)
        m_controller.setMinor(value);
    else
        m_controller.setBuild(value);
    showParts(which);
}

// Text of exactly the limit stays; longer text, typed or pasted, loses its end. The blocker keeps
// setPlainText from calling this again, and the cursor goes to the end because setPlainText puts
// it at the start.
void TFormSaveAs::capMemo() {
    const QString text = m_memo->toPlainText();
    if (text.size() <= kChangeNotesMaxLength)
        return;
    const QSignalBlocker block(m_memo);
    m_memo->setPlainText(text.left(kChangeNotesMaxLength));
    m_memo->moveCursor(QTextCursor::End);
}

// The version is with the controller already, through spinChanged, so only the name and notes are
// handed over before Accept judges them.
void TFormSaveAs::ok() {
    m_controller.setName(m_project->text());
    m_controller.setNotes(m_memo->toPlainText());
    if (m_controller.Accept())
        accept();
}

} // namespace q4726
