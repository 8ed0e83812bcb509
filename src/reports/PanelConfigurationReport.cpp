/*
 * Loads the rows behind the panel configuration report and lays out its title;
 * panelConfigurationBody() supplies the rest. Either loader fills m_data from a panel store and an
 * output-group store, and definition() turns what is loaded into bands. The project and panel
 * names are set apart from loading, so a failed load leaves them as they were.
 */
#include "reports/PanelConfigurationReport.h"

#include "model/files/OutputGroupMapping.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmCommon.h"
#include "model/files/dmPanel4726_2.h"
#include "model/text/ResStrings.h"
#include "platform/RowStore.h"
#include "reports/PanelConfigurationSections.h"
#include "reports/ReportLoader.h"

namespace q4726 {

namespace {

constexpr qreal kLine = 14;

// Without a separator both searches give -1, so mid(0) returns the whole text; a path that ends in
// a separator gives an empty name.
QString lastName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

TFormPanelConfigurationReport::TFormPanelConfigurationReport()
    : TReportForm(Translate(QStringLiteral("Relatório Configuração Painel"))),
      m_projectName(Translate(QStringLiteral("Nome projecto"))) {}

TFormPanelConfigurationReport::~TFormPanelConfigurationReport() = default;

void TFormPanelConfigurationReport::SetPanelName(const QString& path) {
    m_panelName = lastName(path);
}

bool TFormPanelConfigurationReport::LoadFromData(TdmPanel4726_2& data) {
    // The old data goes first, so a failed load leaves nothing of the previous panel to print.
    m_data.reset();
    m_dataName.clear();
    if (data.isActive()) {
        try {
            m_data = PanelConfigurationData::copy(data.panelStore(), data.outputGroupStore());
            m_dataName = data.panelStore().filePath();
            return true;
        } catch (const std::exception&) {
            m_data.reset();
        }
    }
    showMessage(reportLoadFailureMessage());
    return false;
}

bool TFormPanelConfigurationReport::LoadFromFile(const QString& basePath, const QString& programFolder) {
    m_data.reset();
    m_dataName = basePath + QStringLiteral(".XML");
    try {
        RowStore panel(panelFileMapping());
        panel.open(m_dataName);
        RowStore groups(outputGroupMapping());
        groups.open(dataModuleFilePath(programFolder, QStringLiteral("OutputGroup.xml")));
        m_data = PanelConfigurationData::copy(panel, groups);
        return true;
    } catch (const std::exception&) {
        // The name was set before the files were opened, so a failure has to take it back.
        m_dataName.clear();
    }
    showMessage(reportLoadFailureMessage());
    return false;
}

ReportDefinition TFormPanelConfigurationReport::definition() const {
    ReportDefinition def = emptyDefinition();
    const qreal w = def.contentWidth();
    ReportBand title{.name = QStringLiteral("title"), .height = 62};
    title.items.push_back(
        ReportItem::label(QRectF(0, 0, w, 20), this->title(), {.pointSize = 14, .bold = true}));
    // Adds to title through a reference, so its calls must come before title is moved into def.
    const auto pair = [&](qreal x, qreal y, qreal captionWidth, const char* caption, const QString& value) {
        title.items.push_back(ReportItem::label(QRectF(x, y, captionWidth, kLine),
                                                Translate(QString::fromUtf8(caption)), labelStyle()));
        title.items.push_back(
            ReportItem::label(QRectF(x + captionWidth, y, 300, kLine), value, valueStyle()));
    };
    pair(0, 26, 75, "Data:", printTimeText());
    pair(0, 44, 75, "Projecto:", m_projectName);
    pair(390, 44, 80, "Nome painel:", m_panelName);
    def.titleBands.push_back(std::move(title));
    // The body points into *m_data, so a definition must not be used once a new load or the end of
    // the form has freed that data. Without data the report is its title alone.
    if (m_data)
        def.body = panelConfigurationBody(*m_data, w);
    return def;
}

} // namespace q4726
