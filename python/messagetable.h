#pragma once

#include "calc/outcome.h"

#include <array>
#include <string>

/// The table's messages for every outcome, in German or English, as kfaktor-calc writes them
/// with --lang. Each language is looked up once per process.
class MessageTable
{
public:
    using Messages = std::array<std::string, Outcome::ReasonCount>;

    /// Messages by Outcome::Reason; english false gives the German source texts. Throws
    /// std::runtime_error when the English catalogue cannot be loaded.
    static const Messages &of(bool english);
};
