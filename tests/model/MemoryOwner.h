#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "model/groups/PropSharedRow.h"
#include "model/groups/PropUser.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/settings/PropertyComponent.h"
#include "platform/Error.h"

namespace q4726 {

// A stand-in for the row store behind a property object: texts by the exact handler name, with a record
// of every read and write. A missing name reads as the untouched (empty) text, as an absent row does;
// `throwOnMissing` makes it fail as a store without a current row does.
struct MemoryOwner {
    QHash<QString, QString> texts;
    QList<QPair<QString, QString>> writes;
    QStringList reads;
    int layoutChanges = 0;
    bool throwOnMissing = false;
    bool failWrites = false;

    void read(const QString& name, QString& text) {
        reads.append(name);
        const auto it = texts.constFind(name);
        if (it != texts.constEnd())
            text = *it;
        else if (throwOnMissing)
            throw Error(QStringLiteral("no current row"));
    }
    bool write(const QString& name, const QString& text) {
        if (failWrites)
            throw Error(QStringLiteral("disk full"));
        writes.append({name, text});
        texts.insert(name, text);
        return true;
    }

    void attach(TPropBase& object) {
        object.OnRead = [this](TPropBase*, const QString& name, QString& text) { read(name, text); };
        object.OnWrite = [this](TPropBase*, const QString& name, const QString& text) {
            return write(name, text);
        };
        object.OnLayoutChanged = [this](TPropBase*) { ++layoutChanges; };
    }
    // Users are keyed by their position: "key:name".
    void attachUser(TPropUser& user) {
        user.OnUserRead = [this](TPropUser*, int key, const QString& name, QString& text) {
            read(QStringLiteral("%1:%2").arg(key).arg(name), text);
        };
        user.OnUserWrite = [this](TPropUser*, int key, const QString& name, const QString& text) {
            return write(QStringLiteral("%1:%2").arg(key).arg(name), text);
        };
    }
    // Activation groups are keyed by the group number the handler receives: "group:name".
    void attachGroup(TPropZoneAlarmActGroup& group) {
        group.OnGroupRead = [this](TPropZoneAlarmActGroup*, qint32 id, QString& text, const QString& name) {
            read(QStringLiteral("%1:%2").arg(id).arg(name), text);
        };
        group.OnGroupWrite = [this](TPropZoneAlarmActGroup*, qint32 id, const QString& text,
                                    const QString& name) {
            return write(QStringLiteral("%1:%2").arg(id).arg(name), text);
        };
    }

    QStringList writtenNames() const {
        QStringList names;
        for (const auto& w : writes)
            names.append(w.first);
        return names;
    }
};

} // namespace q4726
