#pragma once

// KRDLItem: the base of the assembly text model, the objects a CAD host fills in code (or the .krdl
// reader fills) and that turn themselves into solver objects and take the results back.
//
// The family, with the header that holds each level:
//   KRDLItem.h          KRDLItem: name, owner link, solver object, the protocol below
//   KRDLSpatialItem.h   poses: KRDLSpatialItem, KRDLSpatialContainer, KRDLPart, KRDLMarker,
//                       KRDLPrincipalMassMarker, KRDLRefItem, KRDLRefPoint
//   KRDLSettings.h      KRDLSimulationParameters, KRDLAnimationParameters, KRDLConstantGravity,
//                       KRDLTime
//   KRDLItemIJ.h        connectors between two markers: KRDLItemIJ, KRDLConstraintSet, the joints,
//                       KRDLForceTorque
//   KRDLMotion.h        prescribed motions
//   KRDLLimit.h         limits
//   KRDLAssembly.h      the root: entry points, building, running, dragging
//
// Text-model values are in the model's units; the solver's values are the text values divided by
// the matching unit of qorUnits() (all 1.0 but the length unit of a model whose parts' size lies
// outside [1/16, 16], KRDLAssembly::calcCharacteristicDimensions), and results are multiplied back.
//
// Ownership runs downwards: a container holds its children by shared_ptr, and a child's owner link
// is a plain non-owning pointer set by the container when it makes, adds or reads the child.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/AnalysisType.h"
#include "model/LogSink.h"
#include "numerics/FullRow.h"

namespace Qor {

class Item;
class System;
class Symbolic;
class Units;
class KRDLLines;
class KRDLPart;
class KRDLAssembly;
class KRDLSpatialContainer;

class KRDLItem : public std::enable_shared_from_this<KRDLItem> {
public:
    KRDLItem() = default;
    KRDLItem(const KRDLItem&) = delete;
    KRDLItem& operator=(const KRDLItem&) = delete;

    // ---- The protocol, in the order of its virtual operations ----
    virtual ~KRDLItem();
    // The assembly at the top of the owner chain; the owner's root(), null without an owner.
    virtual KRDLAssembly* root();
    // The nearest part or assembly above (or this container itself).
    virtual KRDLSpatialContainer* partOrAssembly();
    // The nearest part above (or this part itself); null when only the assembly is above.
    virtual KRDLPart* part();
    // Once, right after construction (With() and the reader). Default: nothing.
    virtual void initialize();
    // The class name without namespace, e.g. "KRDLRevoluteJoint".
    virtual std::string classname();
    // Reads the item's block from the front of the lines. Default: raises.
    virtual void parseKRDL(KRDLLines& lines);
    // "/" + name + partialName, passed up to the owner when there is one.
    virtual std::string fullName(const std::string& partialName);
    // Drops the solver object.
    virtual void deleteQor();
    // Builds the item's solver object into the system, scaled by the units. Default: raises.
    virtual void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units);
    // Takes the pose and motion of output number index (0-based) from the series. Default: raises.
    virtual void updateForFrame(size_t index);
    // Default: raise.
    virtual void updateFromInitiallyAssembledState();
    virtual void updateFromInputState();
    // After each solve: appends the solver's state to the result series. Default: raises.
    virtual void updateFromQor();
    // After updateFromQor: compares with series read from a file. Default: raises.
    virtual void compareResults(AnalysisType analysisType);
    // After compareResults: prints the output. Default: raises.
    virtual void outputResults(AnalysisType analysisType);
    // Writes the item's block at the given indentation level (tabs).
    virtual void storeOnLevel(std::ostream& os, int level);
    // Single-line writers: level tabs, then the value, then a line end (Tabs: only the tabs).
    virtual void storeOnLevelTabs(std::ostream& os, int level);
    virtual void storeOnLevelString(std::ostream& os, int level, const std::string& str);
    virtual void storeOnLevelDouble(std::ostream& os, int level, double value);
    virtual void storeOnLevelInt(std::ostream& os, int level, int i);
    virtual void storeOnLevelSize_t(std::ostream& os, int level, size_t i);
    virtual void storeOnLevelBool(std::ostream& os, int level, bool value);
    virtual void storeOnLevelArray(std::ostream& os, int level, const std::vector<double>& array);
    virtual void storeOnLevelName(std::ostream& os, int level);
    // Writes the item's rows of the time-series section. Default: raises.
    virtual void storeOnTimeSeries(std::ostream& os);

    // ---- Non-virtual ----
    // The units in force: the owner's, and for the item without owner the assembly's units.
    std::shared_ptr<Units> qorUnits();
    // Hands the text to the log sink of the assembly above (KRDLAssembly::logSink); an item in no
    // assembly writes it and a line end to standard output.
    void logString(const std::string& str);
    // That sink (standard output for an item in no assembly).
    LogSink logSink();
    // A name with a tab, a line end or leading white space is refused (std::invalid_argument):
    // the text form could not hold it.
    void setName(const std::string& str);
    const std::string& getName() const { return name; }
    KRDLItem* getOwner() const { return owner; }
    void setOwner(KRDLItem* item) { owner = item; }
    std::shared_ptr<Item> getQorItem() const { return qorItem; }
    // A new solver Constant of that value.
    static std::shared_ptr<Symbolic> sptrConstant(double value);
    // Raises std::invalid_argument naming this item when createQor is given an empty system or
    // empty units.
    void requireSolverObjects(const std::shared_ptr<System>& system, const std::shared_ptr<Units>& units);

    // ---- Reading and writing the .krdl text form ----
    // Line helpers shared by every block reader (the lines are consumed from the front).
    std::string popOffTop(KRDLLines& lines);
    std::string readString(const std::string& line);
    std::string readStringOffTop(KRDLLines& lines);
    void readName(KRDLLines& lines);
    double readDouble(const std::string& line);
    int readInt(const std::string& line);
    size_t readSize_t(const std::string& line);
    bool readBool(const std::string& line);
    std::shared_ptr<FullColumn<double>> readColumnOfDoubles(const std::string& line);
    std::shared_ptr<FullRow<double>> readRowOfDoubles(const std::string& line);
    std::shared_ptr<FullColumn<double>> readColumnOfDoublesOffTop(KRDLLines& lines);
    std::shared_ptr<FullRow<double>> readRowOfDoublesOffTop(KRDLLines& lines);
    void readDoublesInto(const std::string& line, const std::string& label,
                         std::shared_ptr<FullRow<double>>& row);
    // The count of output times of the assembly above this item (0 without one), and a series
    // row of that many values labelled `label`, popped from the front.
    std::size_t seriesFrameCount();
    std::shared_ptr<FullRow<double>> popSeriesRow(KRDLLines& lines, const char* label);
    // ---- end of reading and writing ----

    std::string name;
    // The item that contains this one (non-owning); null for the assembly.
    KRDLItem* owner = nullptr;
    // The solver object built by createQor, dropped by deleteQor.
    std::shared_ptr<Item> qorItem;
};

} // namespace Qor
