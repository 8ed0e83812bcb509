#pragma once

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The two quiescent banner lines of a panel display. Texts pass to and from the handlers unescaped: the
// panel's banner handlers escape them themselves.
class TPropBanner : public TPropBase {
public:
    explicit TPropBanner(QObject* owner = nullptr);

    void WriteValue(const QString& propName) override;
    bool ReadValue(const QString& propName, QString& text) override;

private:
    QString m_line1;
    QString m_line2;
};

// The panel's banner object: the quiescent lines and the two alarm lines.
class TProp4726Banner : public TPropBanner {
public:
    explicit TProp4726Banner(QObject* owner = nullptr);

private:
    QString m_alarmLine1;
    QString m_alarmLine2;
};

} // namespace q4726
