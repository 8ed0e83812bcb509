#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "model/settings/SettingNames.h"

namespace q4726 {

class Dataset;
class TdmCommon;
class TdmPanel4726_2;
class TPropBase;
class TPropDayNight;
class TPropPanelContact;
class TPropProjectSetting;
class TPropRegionSetting;

// Reads "dd/mm/yyyy" (day and month of one or two digits, a four-digit year) whatever the program's date
// format is. Throws q4726::Error for any other text.
QDate ParseHolidayDate(const QString& text);

// The project-wide settings of Common.XML: four setting objects bound to the common data module's dsCommon
// row, and the holiday and user rows. Every change is in the file before the call returns.
class TCommonBase : public QObject {
public:
    // The modules must outlive this object; the panel module is read by the two copies from a panel.
    TCommonBase(TdmCommon& common, TdmPanel4726_2& panel, QObject* owner = nullptr);
    ~TCommonBase() override;

    // Named Contact, Holiday_Day_Night_Setting, Project_Setting and Region_Setting; owned by this object.
    TPropPanelContact* Contact() const { return m_contact; }
    TPropDayNight* HolidaySetting() const { return m_holidaySetting; }
    TPropProjectSetting* ProjectSetting() const { return m_projectSetting; }
    TPropRegionSetting* RegionSetting() const { return m_regionSetting; }

    // 0 when dsHolidays is closed or cannot be counted.
    int HolidayCount() const;
    // The i-th holiday, from 1. Throws q4726::Error for an index outside 1 to HolidayCount and for a stored
    // text that is no date.
    QDate GetHoliday(int i);
    // Stores the date as "dd/mm/yyyy" unless a row holds that text already.
    void AddHoliday(const QDate& date);
    void DeleteHoliday(const QDate& date);
    void ClearHolidays();
    // Appends the panel's holidays and users, in their order, to the common rows; the common fields keep
    // as many characters as they can hold. Existing rows stay.
    void CopyHolidaysFromPanel();
    void CopyUsersFromPanel();
    void ClearUsers();

private:
    // Run by the constructor in this order.
    void CreateContact();
    void CreateHolidaySetting();
    void CreateProjectSetting();
    void CreateRegionSetting();

    void install(TPropBase* object, const QString& name, SettingNames table);
    void readSetting(SettingNames table, const QString& propName, QString& text);
    bool writeSetting(SettingNames table, const QString& propName, const QString& text);
    void clearRows(Dataset& ds);

    TdmCommon& m_common;
    TdmPanel4726_2& m_panel;
    TPropPanelContact* m_contact = nullptr;
    TPropDayNight* m_holidaySetting = nullptr;
    TPropProjectSetting* m_projectSetting = nullptr;
    TPropRegionSetting* m_regionSetting = nullptr;
};

} // namespace q4726
