#pragma once

#include <QString>

namespace q4726 {

// The passwords the program gives to what it creates: the panel's control-unit password of a new PANEL
// object, the three user types' passwords of new common and panel files, the control-unit password of a
// new panel file and the password of a newly added user. An installer may change them in an INI file;
// every value must be four decimal digits. They are secrets: never log them.
struct DefaultPasswords {
    QString panel; // `Password` of a new PANEL object
    QString operatorUser;
    QString maintenance;
    QString installer;
    QString controlUnit; // `CUPassword` of a new panel file
    QString newUser;     // `DefaultUserPassword`: the password of a user added in the user manager

    // The values the program ships with.
    static DefaultPasswords builtIn();
    // Reads the file; a missing file, a missing key or a value that is not four decimal digits gives the
    // built-in value for that key.
    static DefaultPasswords fromIniFile(const QString& path);

    friend bool operator==(const DefaultPasswords&, const DefaultPasswords&) = default;
};

// True for exactly four decimal digits.
bool isFourDigitPassword(const QString& text);

// The program-wide values: the built-in ones until the program loads its file at start.
DefaultPasswords& defaultPasswords();

} // namespace q4726
