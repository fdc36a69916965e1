#pragma once

#include "core/lightprofile.h"
#include "core/placement.h"

#include <QString>
#include <QStringView>

#include <optional>

/// A placement as one kfaktor-calc command line, in both directions: the line a user hands on to
/// kfaktor-calc, and the words of such a line read back into a placement, its light and its pair
/// spread.
class PlacementText
{
public:
    /// The program a written line starts with.
    static constexpr const char *program = "kfaktor-calc";

    /// What is wrong with a text that is no placement line.
    struct Problem
    {
        enum class Kind {
            Empty,           ///< no words at all
            UnknownWord,     ///< word is neither a detector nor an option the line may carry
            DetectorFormat,  ///< word is a detector without x,y or x,y,side
            NotANumber,      ///< number (x, y or side) of word is no number
            NotFinite,       ///< number of word is no finite number
            SideNotPositive, ///< word's side is 0 or less
            DetectorTwice,   ///< word gives a detector a second time
            DetectorMissing, ///< the detector code is not given
            ValueMissing,    ///< the option word is the last word
            Light,           ///< the --ring value breaks a rule, in light
            PairSpread,      ///< the --pair-spread value is no finite number ≥ 0
        };
        Kind kind = Kind::Empty;
        /// The word at fault, or the detector's code for DetectorMissing.
        QString word;
        /// "x", "y" or "side" for NotANumber and NotFinite, with the number's text.
        QString number;
        QString text;
        LightProfile::ParseError light;
    };

    /// What a line sets.
    struct Reading
    {
        Placement placement;
        /// The light the line asks for; uniform without --ring, as kfaktor-calc computes it.
        LightProfile light;
        double pairSpread = 0;
    };

    /// The command for the placement under the light; --ring only for a light that is not
    /// uniform, --pair-spread only when it is not 0. Every number in its shortest exact form,
    /// so that kfaktor-calc computes from exactly these values.
    static QString write(const Placement &placement, const LightProfile &light,
                         double pairSpread = 0);

    /// Reads a line: the four code=x,y[,side] words in any order, --ring and --pair-spread, each
    /// as "--option value" or "--option=value", and the program's name (or a path ending in
    /// it) as the first word or not at all. Nothing, with the first problem in problem when
    /// asked, if the text is no such line.
    static std::optional<Reading> read(const QString &text, Problem *problem = nullptr);

    /// Reads "x,y" or "x,y,side" into detector, the side defaulting to the desktop's. False, with
    /// the problem's kind, number and text set, if it is neither.
    static bool readDetector(QStringView value, Detector &detector, Problem &problem);
};
