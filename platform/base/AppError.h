#pragma once

#include <QString>
#include <stdexcept>

// The error a lower layer raises and the procedure behind the user's command catches and shows.
// Numbers: 999 configurator, 10001 editor and compiler, other numbers where the device or the
// runtime has its own (6 overflow, 13 type mismatch, 32..34 service-pack archives, 1999 plant).
class AppError : public std::runtime_error
{
public:
    AppError(int number, const QString &description, const QString &source = QString())
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_source(source)
    {
    }

    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString source() const { return m_source; }

    static constexpr int Overflow = 6;
    static constexpr int TypeMismatch = 13;
    static constexpr int Configurator = 999;
    static constexpr int Editor = 10001;

private:
    int m_number;
    QString m_description;
    QString m_source;
};
