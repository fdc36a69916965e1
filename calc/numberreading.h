#pragma once

#include "core/numbertext.h"

#include <string_view>

class QString;

/// NumberText::parse() with kfaktor-calc's messages, for arguments, sweeps and input fields.
namespace NumberReading {
/// False, with in error what is wrong, when text is no finite number. what names the number in
/// the message ("from", "LO"), or is empty.
bool read(std::string_view text, const QString &what, double &value, QString &error);
/// read() for an argument's text.
bool read(const QString &text, const QString &what, double &value, QString &error);
/// What is wrong with text, which NumberText::parse() refused with problem; what as for read().
QString problem(NumberText::Parse problem, const QString &what, std::string_view text);
} // namespace NumberReading
