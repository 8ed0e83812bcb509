/*
 * Supplies what the report forms have in common: the standard bands from which definitions are
 * built, and the loading of a panel's data file. A derived form loads its data, describes its
 * bands in definition(), and layout() passes that description to the layout engine. The data name
 * is the sign of success between these steps: it is set while loading and emptied again when the
 * load fails. Definitions refer to the loaded data without owning it, so the form has to outlive
 * their use.
 */
#include "reports/ReportForm.h"

#include "model/Prompter.h"
#include "model/text/DateFormat.h"
#include "model/text/ResStrings.h"
#include "platform/Error.h"
#include "reports/ReportLayout.h"
#include "reports/ReportLoader.h"

namespace q4726 {

namespace {

constexpr qreal kLineHeight = 14;

// The base path's last name, whichever separator it was written with.
QString fileNameOf(const QString& path) {
    // A separator that does not occur gives -1, so a plain name is returned whole. For
    // "Work\PANEL03" the results are -1 and 4, and the text from 5 on is "PANEL03".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

void showReportMessage(const QString& message) {
    tellUser(TPromptKind::Warning, Translate(QStringLiteral("Utilitário de Configuração: Erro")), message);
}

TReportForm::TReportForm(QString title)
    : m_title(std::move(title)), m_printTime(QDateTime::currentDateTime()) {}

TReportForm::~TReportForm() = default;

ReportDocument TReportForm::layout() const {
    // The temporary definition lives until layoutReport returns, which matters because the engine
    // refers to its bands and items by address.
    return layoutReport(definition());
}

void TReportForm::showMessage(const QString& message) const {
    showReportMessage(message);
}

QString TReportForm::printTimeText() const {
    return formatDateTime(QStringLiteral("c"), m_printTime.date(), m_printTime.time());
}

ReportStyle TReportForm::labelStyle() {
    return ReportStyle{.pointSize = 9, .bold = true};
}

ReportStyle TReportForm::valueStyle() {
    return ReportStyle{.pointSize = 9};
}

ReportDefinition TReportForm::emptyDefinition() const {
    ReportDefinition def;
    def.title = m_title;
    def.pageFooterBands.push_back(pageNumberFooter(def.contentWidth()));
    return def;
}

ReportBand TReportForm::titleLine(const QString& name) const {
    // The width is that of a default definition, so this line does not follow a page or margins
    // that a form changes in its own definition.
    const qreal w = ReportDefinition().contentWidth();
    ReportBand band{.name = name, .height = 26};
    band.items.push_back(
        ReportItem::label(QRectF(0, 0, w - 200, 20), m_title, {.pointSize = 14, .bold = true}));
    band.items.push_back(ReportItem::label(QRectF(w - 200, 0, 200, 20), printTimeText(),
                                           {.alignment = Qt::AlignRight | Qt::AlignVCenter}));
    return band;
}

// Captions use the same x and width as the items of rowBand; passing both the same columns keeps
// headings above their values. A column without a caption leaves its place blank.
ReportBand TReportForm::captionBand(const QString& name, const std::vector<ReportColumn>& columns) {
    ReportBand band{.name = name, .height = 18};
    for (const ReportColumn& c : columns) {
        if (!c.caption.isEmpty())
            band.items.push_back(
                ReportItem::label(QRectF(c.x, 2, c.width, kLineHeight), c.caption, labelStyle()));
    }
    return band;
}

ReportBand TReportForm::rowBand(const QString& name, const std::vector<ReportColumn>& columns,
                                bool alternate) {
    ReportBand band{.name = name, .height = 16, .alternate = alternate};
    for (const ReportColumn& c : columns) {
        ReportItem item =
            ReportItem::data(QRectF(c.x, 1, c.width, kLineHeight), c.dataset, c.field, valueStyle());
        // Without a handler the field's value is printed as it is.
        if (c.print)
            item.printAs(c.print);
        band.items.push_back(std::move(item));
    }
    return band;
}

ReportBand TReportForm::headingBand(const QString& name, const QString& text) {
    // keepWithNext ties the heading to the band that follows, so it is not left alone at the foot
    // of a page.
    ReportBand band{.name = name, .height = 22, .keepWithNext = true};
    band.items.push_back(ReportItem::label(QRectF(0, 5, ReportDefinition().contentWidth(), 15), text,
                                           {.pointSize = 11, .bold = true}));
    return band;
}

TPanelDataReport::TPanelDataReport(QString title, const XmlMapping& mapping, QString extension)
    : TReportForm(std::move(title)), m_mapping(mapping), m_extension(std::move(extension)),
      m_projectName(Translate(QStringLiteral("Nome projecto"))) {}

// Old data is dropped first, so a failed reload cannot leave an earlier file's rows behind. The
// panel name is kept even when the load fails.
bool TPanelDataReport::LoadFromFile(const QString& basePath) {
    m_data.reset();
    m_panelName = fileNameOf(basePath);
    // The extension is appended, not exchanged: "Work/PANEL03" with ".HIS" reads
    // "Work/PANEL03.HIS".
    m_dataName = basePath + m_extension;
    try {
        m_data = loadReportData(m_mapping, m_dataName);
        return true;
    } catch (const std::exception&) {
        // Whatever the reason, the user is told the same, as the panel reports always did.
        m_dataName.clear();
    }
    showMessage(reportLoadFailureMessage());
    return false;
}

ReportDefinition TPanelDataReport::panelDefinition(const QString& masterDataset,
                                                   std::function<QString(const QString&)> headerValue) const {
    ReportDefinition def = emptyDefinition();
    ReportBand title = titleLine(QStringLiteral("title"));
    // The height taken from titleLine is raised to make room for two more rows; the lower one
    // starts at 48 and ends at 62, inside the 68.
    title.height = 68;
    const auto label = [&](qreal x, qreal y, qreal w, const QString& text) {
        // Fixed labels go through Translate here, while project and panel names are printed
        // untouched by value.
        title.items.push_back(ReportItem::label(QRectF(x, y, w, kLineHeight), Translate(text), labelStyle()));
    };
    const auto value = [&](qreal x, qreal y, qreal w, const QString& text) {
        title.items.push_back(ReportItem::label(QRectF(x, y, w, kLineHeight), text, valueStyle()));
    };
    const auto field = [&](qreal x, qreal y, qreal w, const QString& name) {
        // No dataset is named, so the field is read from the innermost row. For the title band
        // that is the first master row that passes the body's filter.
        ReportItem item = ReportItem::data(QRectF(x, y, w, kLineHeight), name, valueStyle());
        if (headerValue)
            item.printAs(headerValue);
        title.items.push_back(std::move(item));
    };
    label(0, 30, 75, QStringLiteral("Projecto:"));
    value(75, 30, 300, m_projectName);
    label(390, 30, 80, QStringLiteral("Nome painel:"));
    value(470, 30, 250, m_panelName);
    label(0, 48, 75, QStringLiteral("ID painel:"));
    field(75, 48, 60, QStringLiteral("PanelId"));
    label(150, 48, 40, QStringLiteral("Data:"));
    field(190, 48, 80, QStringLiteral("Date"));
    label(290, 48, 40, QStringLiteral("Hora:"));
    field(330, 48, 80, QStringLiteral("Time"));
    def.titleBands.push_back(std::move(title));
    def.body.dataset = masterDataset;
    // A borrowed pointer: another LoadFromFile or the end of the form makes this definition
    // unusable.
    def.body.source = m_data.get();
    return def;
}

} // namespace q4726
