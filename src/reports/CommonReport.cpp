/*
 * Loads the common settings file and lays it out as a printed report. LoadFromFile() fills m_data,
 * and definition() then points the body at it, so the file is loaded before the definition is
 * built. The body prints fixed setting lines first, then the users, the day and night start times
 * and the holidays. Small helpers place the caption and value pairs and hide the passwords.
 */
#include "reports/CommonReport.h"

#include "model/files/CommonFileMapping.h"
#include "model/text/ResStrings.h"
#include "reports/ReportLoader.h"

namespace q4726 {

namespace {

constexpr qreal kCaptionWidth = 150;

// A line of captions and values: each caption with the field after it.
ReportBand settingLine(const QString& name, std::initializer_list<std::pair<const char*, const char*>> pairs,
                       bool translate = false) {
    ReportBand band{.name = name, .height = 16};
    qreal x = 20;
    for (const auto& [caption, field] : pairs) {
        band.items.push_back(ReportItem::label(QRectF(x, 1, kCaptionWidth, 14),
                                               Translate(QString::fromUtf8(caption)), {.bold = true}));
        ReportItem value =
            ReportItem::data(QRectF(x + kCaptionWidth, 1, 180, 14), QString::fromLatin1(field));
        if (translate)
            value.printAs([](const QString& v) { return Translate(v); });
        band.items.push_back(std::move(value));
        // A pair takes 340 units: 150 for the caption, 180 for the value and a gap of 10. The
        // first caption starts at 20 with its value at 170, the second at 360 with its value at
        // 510, ending at 690.
        x += kCaptionWidth + 190;
    }
    return band;
}

} // namespace

// Gives one asterisk per UTF-16 unit, so "1234" prints as "****" and an empty password prints as
// nothing.
QString maskedPassword(const QString& password) {
    return QString(password.size(), QLatin1Char('*'));
}

TFormCommonReport::TFormCommonReport() : TReportForm(Translate(QStringLiteral("Relatório comum"))) {}

// The extension is appended to the path, not swapped for an existing one. The old data is dropped
// before the attempt, so a failed load leaves neither data nor name behind, and the user gets a
// message along with the false result.
bool TFormCommonReport::LoadFromFile(const QString& path) {
    m_data.reset();
    m_dataName = path + QStringLiteral(".XML");
    try {
        m_data = loadReportData(commonFileMapping(), m_dataName);
        return true;
    } catch (const std::exception&) {
        m_dataName.clear();
    }
    showMessage(reportLoadFailureMessage());
    return false;
}

ReportDefinition TFormCommonReport::definition() const {
    ReportDefinition def = emptyDefinition();
    ReportBand title = titleLine(QStringLiteral("title"));
    // Raised to 48 to make room for the project line, which runs from 30 to 44 below the top of
    // the band.
    title.height = 48;
    title.items.push_back(
        ReportItem::label(QRectF(0, 30, 75, 14), Translate(QStringLiteral("Projecto:")), labelStyle()));
    title.items.push_back(ReportItem::label(QRectF(75, 30, 400, 14), m_projectName, valueStyle()));
    def.titleBands.push_back(std::move(title));

    def.body.dataset = QStringLiteral("dsCommon");
    // The definition takes a bare pointer to data the form holds. LoadFromFile() resets that data,
    // so a definition built earlier must not be used after another load.
    def.body.source = m_data.get();
    std::vector<ReportBand>& rows = def.body.rowBands;
    rows.push_back(headingBand(QStringLiteral("projectTitle"), Translate(QStringLiteral("Projecto"))));
    // Channel and protocol values are translated, as is the regional mode below; the contact lines
    // print their values as stored.
    rows.push_back(
        settingLine(QStringLiteral("project"), {{"Canal", "Channel"}, {"Protocolo", "Protocol"}}, true));
    rows.push_back(
        headingBand(QStringLiteral("contactTitle"), Translate(QStringLiteral("Contacto projecto"))));
    rows.push_back(
        settingLine(QStringLiteral("contact1"), {{"Nome contacto", "Name"}, {"Empresa", "Company"}}));
    rows.push_back(settingLine(QStringLiteral("contact2"), {{"Endereço", "Address"}, {"Cid.", "City"}}));
    rows.push_back(settingLine(QStringLiteral("contact3"),
                               {{"Estado/Província", "State"}, {"Cód. postal", "PostalCode"}}));
    rows.push_back(settingLine(QStringLiteral("contact4"), {{"País", "Country"}, {"Telef.", "Phone"}}));
    rows.push_back(settingLine(QStringLiteral("contact5"), {{"Fax", "Fax"}, {"Endereço e-mail", "Email"}}));
    rows.push_back(headingBand(QStringLiteral("regionalTitle"), Translate(QStringLiteral("Regional"))));
    rows.push_back(settingLine(QStringLiteral("regional"), {{"Modo regional", "RegionalMode"}}, true));

    // The same list feeds the caption band and the row band, which keeps captions above their
    // values. The columns adjoin: 20+50, 70+250, 320+150 and 470+150, ending at 620. The type is
    // translated and the password masked on the way to print.
    const std::vector<ReportColumn> userColumns{
        {Translate(QStringLiteral("ID")), QStringLiteral("UserID"), 20, 50},
        {Translate(QStringLiteral("Nome")), QStringLiteral("UserName"), 70, 250},
        {Translate(QStringLiteral("Tipo")), QStringLiteral("UserType"), 320, 150,
         [](const QString& v) { return Translate(v); }},
        {Translate(QStringLiteral("Password")), QStringLiteral("Password"), 470, 150, maskedPassword},
    };
    ReportSection users{.dataset = QStringLiteral("dsUsers")};
    users.headerBands.push_back(
        headingBand(QStringLiteral("usersTitle"), Translate(QStringLiteral("Util."))));
    ReportBand userCaptions = captionBand(QStringLiteral("userColumns"), userColumns);
    // Ties the captions to the band after them, so that they are not left alone at the foot of a
    // page.
    userCaptions.keepWithNext = true;
    users.headerBands.push_back(std::move(userCaptions));
    users.rowBands.push_back(rowBand(QStringLiteral("user"), userColumns));

    // Printed once, between the users and the holidays, from the common row.
    ReportSection times;
    times.rowBands.push_back(headingBand(QStringLiteral("timesTitle"),
                                         Translate(QStringLiteral("Hora de início Dia/Noite em feriados"))));
    ReportBand timeLine{.name = QStringLiteral("times"), .height = 16};
    timeLine.items.push_back(ReportItem::data(QRectF(20, 1, 80, 14), QStringLiteral("DayStartTime")));
    timeLine.items.push_back(ReportItem::data(QRectF(110, 1, 80, 14), QStringLiteral("NightStartTime")));
    times.rowBands.push_back(std::move(timeLine));

    ReportSection holidays{.dataset = QStringLiteral("dsHolidays")};
    holidays.headerBands.push_back(
        headingBand(QStringLiteral("holidaysTitle"), Translate(QStringLiteral("Feriados"))));
    holidays.rowBands.push_back(rowBand(QStringLiteral("holiday"), {{{}, QStringLiteral("Date"), 20, 150}}));
    // Stands in for the rows when the holiday dataset is empty, so the heading is followed by a
    // word instead of a blank.
    ReportBand none{.name = QStringLiteral("noHoliday"), .height = 16};
    none.items.push_back(ReportItem::label(QRectF(20, 1, 150, 14), Translate(QStringLiteral("Nada"))));
    holidays.emptyBands.push_back(std::move(none));

    // Sections print in the order they are added. Each is moved into the body, so it must be
    // complete by this point.
    def.body.sections.push_back(std::move(users));
    def.body.sections.push_back(std::move(times));
    def.body.sections.push_back(std::move(holidays));
    return def;
}

} // namespace q4726
