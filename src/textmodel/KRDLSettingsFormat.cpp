// The .krdl blocks of the settings: the constant gravity (a row of three values), the analysis
// settings and the animation settings (each setting a keyword and its value one level deeper).

#include "textmodel/KRDLSettings.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "numerics/FullColumn.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

// ---- KRDLSimulationParameters ----

std::pair<std::string, std::string> KRDLSimulationParameters::invalidSetting() const {
    // The table's order decides which setting is reported when several are not finite. Of the
    // seven tolerances only errorTol is examined.
    const std::pair<const char*, double> settings[] = {{"tstart", tstart}, {"tend", tend},
                                                       {"hmin", hmin},     {"hmax", hmax},
                                                       {"hout", hout},     {"errorTol", errorTol}};
    for (const auto& [key, value] : settings) {
        // This has to come before the range checks: a NaN compares false with everything, so a
        // test such as hmax <= 0 would let it through.
        if (!std::isfinite(value))
            return {key,
                    "the setting \"" + std::string(key) + "\" is not finite: " + krdlFormatDouble(value)};
    }
    if (hmax <= 0.0)
        return {"hmax", "the setting \"hmax\" must be greater than 0, found " + krdlFormatDouble(hmax)};
    if (hmin <= 0.0)
        return {"hmin", "the setting \"hmin\" must be greater than 0, found " + krdlFormatDouble(hmin)};
    if (hmin > hmax)
        return {"hmin", "the setting \"hmin\" = " + krdlFormatDouble(hmin) +
                            " must not exceed \"hmax\" = " + krdlFormatDouble(hmax)};
    if (errorTol > maxErrorTol)
        return {"errorTol", "the setting \"errorTol\" = " + krdlFormatDouble(errorTol) + " must not exceed " +
                                krdlFormatDouble(maxErrorTol)};
    // Stays 0 when tend equals tstart. In that case hout is not range-checked, and the series
    // limit below still counts the two states that are recorded without any output.
    double outputs = 0.0;
    if (tend != tstart) {
        if (hout <= 0.0)
            return {
                "hout",
                "the setting \"hout\" must be greater than 0 when \"tend\" differs from \"tstart\", found " +
                    krdlFormatDouble(hout)};
        const double span = std::abs(tend - tstart);
        outputs = span / hout;
        // Written as a negated comparison so that a NaN would be refused as well as a quotient
        // that is too large or infinite. From 0 to 1 with hout 1e-8 there would be 1e8 outputs,
        // above the limit of 1e7.
        if (!(outputs <= maxOutputs))
            return {"hout", "the setting \"hout\" = " + krdlFormatDouble(hout) + " gives " +
                                krdlFormatDouble(outputs) +
                                " outputs from \"tstart\" to \"tend\", more than " +
                                krdlFormatDouble(maxOutputs)};
        // The integrator takes steps of at most hmax; hmin only bounds how far a step may shrink.
        const double steps = span / hmax;
        // Uses hmax because it gives the smallest number of steps the span can take: from 0 to 1
        // with hmax 1e-8 that is already 1e8.
        if (!(steps <= maxOutputs))
            return {"hmax", "the setting \"hmax\" = " + krdlFormatDouble(hmax) + " gives " +
                                krdlFormatDouble(steps) + " steps from \"tstart\" to \"tend\", more than " +
                                krdlFormatDouble(maxOutputs)};
    }
    // The series hold the input state and the initial conditions besides the outputs.
    const KRDLAssembly* assembly = owner != nullptr ? owner->root() : nullptr;
    // Settings without an owner, or whose owner answers no root, have no assembly to count for, so
    // this limit is skipped.
    if (assembly != nullptr) {
        const double perOutput = static_cast<double>(assembly->seriesValuesPerOutput());
        // A partial output counts as a whole one. From 0 to 1 with hout 0.3 the quotient is 3.33,
        // rounded up to 4, plus 2 makes 6 rows; at 18 values per row that is 108 values.
        const double values = (std::ceil(outputs) + 2.0) * perOutput;
        if (!(values <= maxSeriesValues))
            return {"hout", "the setting \"hout\" = " + krdlFormatDouble(hout) + " gives " +
                                krdlFormatDouble(outputs) + " outputs from \"tstart\" to \"tend\", which with " +
                                "the input and initial states record " + krdlFormatDouble(values) +
                                " series values (" + krdlFormatDouble(perOutput) + " each), more than " +
                                krdlFormatDouble(maxSeriesValues)};
    }
    // An empty key is what callers test for to learn that the settings can run.
    return {};
}

void KRDLSimulationParameters::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    // Each entry points at the member it fills and remembers where its value stood, so that an
    // error found later can still be reported at the right line.
    struct Setting {
        const char* key;
        double* member;
        std::size_t line = 0;
    } settings[] = {{"tstart", &tstart}, {"tend", &tend}, {"hmin", &hmin},
                    {"hmax", &hmax},     {"hout", &hout}, {"errorTol", &errorTol}};
    // Settings are read in the table's order, which must stay the order storeOnLevel writes.
    for (auto& setting : settings) {
        lines.popKeyword(setting.key);
        // Taken after the keyword is consumed and before the value is, so it is the number of the
        // value's line.
        setting.line = lines.frontNumber();
        *setting.member = lines.popDouble(setting.key);
    }
    // A tolerance read from a file counts as given (it then reaches the solver).
    errorTolGiven = true;
    // Runs once all six values are stored, since some rules compare settings with each other: hmin
    // 1 is wrong only once hmax is known to be 0.5.
    const auto [key, message] = invalidSetting();
    if (!key.empty()) {
        for (const auto& setting : settings) {
            if (key == setting.key)
                lines.failAt(setting.line, message);
        }
        // Fallback for a key that is not in the table and so has no line of its own.
        lines.fail(message);
    }
}

// Only these six values go into the text; the iteration limits, the step limits and the other
// tolerances are not written.
void KRDLSimulationParameters::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "SimulationParameters");
    const std::pair<const char*, double> settings[] = {{"tstart", tstart}, {"tend", tend},
                                                       {"hmin", hmin},     {"hmax", hmax},
                                                       {"hout", hout},     {"errorTol", errorTol}};
    for (const auto& [key, value] : settings) {
        storeOnLevelString(os, level + 1, key);
        storeOnLevelDouble(os, level + 2, value);
    }
}

// ---- KRDLAnimationParameters ----

void KRDLAnimationParameters::parseKRDL(KRDLLines& lines) {
    // The sequence of keywords below must match storeOnLevel one for one; adding a setting means
    // changing both methods at the same position.
    KRDLLines::Block block(lines);
    lines.popKeyword("nframe");
    nframe = lines.popSize_t("nframe");
    lines.popKeyword("icurrent");
    icurrent = lines.popSize_t("icurrent");
    lines.popKeyword("istart");
    istart = lines.popSize_t("istart");
    lines.popKeyword("iend");
    iend = lines.popSize_t("iend");
    lines.popKeyword("isForward");
    isForward = lines.popBool("isForward");
    lines.popKeyword("framesPerSecond");
    framesPerSecond = lines.popSize_t("framesPerSecond");
}

void KRDLAnimationParameters::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "AnimationParameters");
    const std::pair<const char*, size_t> sizes[] = {
        {"nframe", nframe}, {"icurrent", icurrent}, {"istart", istart}, {"iend", iend}};
    for (const auto& [key, value] : sizes) {
        storeOnLevelString(os, level + 1, key);
        storeOnLevelSize_t(os, level + 2, value);
    }
    // Kept out of the table above because it is a bool, and written between iend and
    // framesPerSecond because that is where parseKRDL expects it.
    storeOnLevelString(os, level + 1, "isForward");
    storeOnLevelBool(os, level + 2, isForward);
    storeOnLevelString(os, level + 1, "framesPerSecond");
    storeOnLevelSize_t(os, level + 2, framesPerSecond);
}

// ---- KRDLConstantGravity ----

void KRDLConstantGravity::parseKRDL(KRDLLines& lines) {
    // Makes a new column instead of writing into the old one, so a column shared through setg or
    // getg keeps its values.
    g = std::make_shared<FullColumn<double>>(lines.popBoundedNumbers("ConstantGravity", 3));
}

void KRDLConstantGravity::storeOnLevel(std::ostream& os, int level) {
    // Tested before the block's heading is written, so a refused gravity leaves no half-written
    // block in the stream.
    if (!g || g->size() != 3)
        throw std::invalid_argument(fullName("") +
                                    ": cannot write the gravity, which does not hold 3 values");
    storeOnLevelString(os, level, "ConstantGravity");
    storeOnLevelArray(os, level + 1, *g);
}

} // namespace Qor
