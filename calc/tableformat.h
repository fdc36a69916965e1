#pragma once

/// How a table is written: CSV, a header line and one line per row, or JSON, an array of one
/// object per row.
enum class TableFormat { Csv, Json };
