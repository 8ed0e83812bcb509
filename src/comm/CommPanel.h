#pragma once

#include <QString>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

// What the protocol engine reads and writes of the session's panel. The panel model provides it; the engine
// needs nothing else of the model.
class TCommPanel {
public:
    virtual ~TCommPanel() = default;

    virtual TPanelType panelType() const = 0;
    // The `Password` setting as text (four digits).
    virtual QString password() const = 0;
    // `Panel_ID`.
    virtual int panelId() const = 0;
    virtual TConnectionType connectionType() const = 0;

    virtual QString revision() const = 0;
    virtual void setRevision(const QString& text) = 0;
    virtual void setRevisionDate(const QString& text) = 0;
    virtual void setRevisionTime(const QString& text) = 0;
};

} // namespace q4726
