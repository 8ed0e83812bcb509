#include "model/project/UserComponent.h"

#include <iterator>

#include "model/files/dmCommon.h"
#include "model/groups/PropUser.h"
#include "model/settings/SettingNames.h"
#include "model/text/ResStrings.h"
#include "platform/BatchScope.h"

namespace q4726 {

namespace {

// The field of each name of the users table, in the table's order.
const char* const kUserFields[] = {"UserID", "UserName", "UserType", "Password"};

QString userFieldOf(const QString& propName) {
    const int i = settingNameIndex(SettingNames::Users, propName);
    return i >= 0 && i < int(std::size(kUserFields)) ? QString::fromLatin1(kUserFields[i]) : QString();
}

const QString kUserId = QStringLiteral("UserID");

// Puts the rows back as they were; the store's next write then writes what the file already holds.
void restoreRows(Dataset& ds, const QStringList& fields, const QList<QStringList>& rows) {
    try {
        if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert)
            ds.cancel();
        while (ds.recordCount() > 0) {
            ds.first();
            ds.deleteRow();
        }
        for (const QStringList& values : rows) {
            ds.append();
            for (int i = 0; i < fields.size(); ++i)
                ds.setField(fields.at(i), values.at(i));
            ds.post();
        }
    } catch (const std::exception&) {
        // Rows that cannot be put back stay as the failed deletion left them.
    }
}

} // namespace

TUsers::TUsers(TdmCommon& common, QObject* owner) : QObject(owner), m_common(common) {}

TUsers::~TUsers() = default;

std::unique_ptr<TPropUser> TUsers::makeUser(int key) {
    auto user = std::make_unique<TPropUser>();
    user->UserKey = key;
    user->OnUserRead = [this](TPropUser*, int userKey, const QString& propName, QString& text) {
        readUser(userKey, propName, text);
    };
    user->OnUserWrite = [this](TPropUser*, int userKey, const QString& propName, const QString& text) {
        return writeUser(userKey, propName, text);
    };
    return user;
}

void TUsers::Clear() {
    m_users.clear();
}

void TUsers::Reload() {
    Clear();
    const int n = Count();
    for (int i = 1; i <= n; ++i)
        m_users.push_back(makeUser(i));
}

TPropUser* TUsers::GetUser(int i) const {
    return i >= 1 && i <= int(m_users.size()) ? m_users[size_t(i - 1)].get() : nullptr;
}

int TUsers::Count() const {
    try {
        Dataset& ds = m_common.dsUsers();
        if (ds.isOpen())
            return ds.recordCount();
    } catch (const Error&) {
    }
    return int(m_users.size());
}

int TUsers::CountOfType(TAuthority type) const {
    int n = 0;
    for (const auto& user : m_users) {
        if (user->userType() == type)
            ++n;
    }
    return n;
}

bool TUsers::AddUser(TAuthority type, const QString& password) {
    m_lastError.clear();
    try {
        Dataset& ds = m_common.dsUsers();
        const int key = ds.recordCount() + 1;
        ds.last();
        ds.append();
        try {
            ds.setField(kUserId, QString::number(key));
            ds.setField(QStringLiteral("UserName"), QString());
            ds.setField(QStringLiteral("UserType"), enumName(type));
            ds.setField(QStringLiteral("Password"), password);
            ds.post();
        } catch (...) {
            ds.cancel();
            throw;
        }
        try {
            m_common.store().applyUpdates();
        } catch (...) {
            // Taken back, so that no later apply writes a user the caller was told is missing.
            if (ds.locateNumber(kUserId, key))
                ds.deleteRow();
            throw;
        }
        m_users.push_back(makeUser(key));
        return true;
    } catch (const std::exception&) {
        m_lastError = Translate(QStringLiteral("Imp. adicionar util."));
        return false;
    }
}

bool TUsers::DeleteUser(int i) {
    m_lastError.clear();
    if (!GetUser(i))
        return false;
    Dataset& ds = m_common.dsUsers();
    // What the rows held, to take the deletion back when it cannot be written: the caller is told the user
    // stays, so no later write may remove it.
    QList<QStringList> before;
    const QStringList fields = ds.fieldNames();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList values;
        for (const QString& field : fields)
            values << ds.field(field);
        before << values;
    }
    try {
        BatchScope batch(m_common.store());
        // The row the object reads; without one, the row in its place, so that rows and objects still pair.
        if (ds.locateNumber(kUserId, i)) {
            ds.deleteRow();
        } else if (i <= ds.recordCount()) {
            ds.moveTo(i);
            ds.deleteRow();
        }
        // The rows after it move up one place and take the number of their place.
        int position = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString number = QString::number(++position);
            if (ds.field(kUserId) == number)
                continue;
            ds.edit();
            ds.setField(kUserId, number);
            ds.post();
        }
        m_common.store().applyUpdates();
        batch.commit();
    } catch (const std::exception&) {
        m_lastError = Translate(QStringLiteral("Imp. apagar util."));
        restoreRows(ds, fields, before);
        return false;
    }
    m_users.erase(m_users.begin() + (i - 1));
    for (size_t k = size_t(i - 1); k < m_users.size(); ++k)
        m_users[k]->UserKey = int(k) + 1;
    return true;
}

void TUsers::readUser(int userKey, const QString& propName, QString& text) {
    Dataset& ds = m_common.dsUsers();
    if (!ds.locateNumber(kUserId, userKey))
        return;
    const QString field = userFieldOf(propName);
    text = field.isEmpty() ? QString() : ds.field(field);
}

bool TUsers::writeUser(int userKey, const QString& propName, const QString& text) {
    Dataset& ds = m_common.dsUsers();
    if (!ds.locateNumber(kUserId, userKey))
        return true;
    ds.edit();
    const QString field = userFieldOf(propName);
    if (field.isEmpty()) {
        ds.cancel();
        return false;
    }
    try {
        ds.setField(field, text);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
    m_common.store().applyUpdates();
    return true;
}

} // namespace q4726
