#pragma once

#include <QString>
#include <exception>

// A failure with an error number and a description, as the program reports it in its
// message boxes ("エラー Code:" + number, "内容:" + description). Thrown by readers and
// table operations; caught by the handlers that touch files.
class AppError : public std::exception
{
public:
    // Error numbers of the program's own scheme.
    enum Code : int {
        Overflow = 6,
        OutOfMemory = 7,
        SubscriptOutOfRange = 9,
        FileNotFound = 53,
        DeviceIo = 57,
        InputPastEnd = 62,
        PathFileAccess = 75,
        PathNotFound = 76,
        BadFileFormat = 321,
        InvalidPropertyValue = 380,
        InvalidPicture = 481,
    };

    AppError(int number, QString description)
        : m_number(number), m_description(std::move(description)),
          m_what(m_description.toUtf8()) {}

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
