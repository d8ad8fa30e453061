/*
 * Builds the notes shown when a scan, or the search for partition parameters, needed data past the
 * end of a cut-short disk image. Both functions return their usual text unchanged unless
 * AnyReadStoppedAtImageEnd reports such a read, and they share the kCutShort opening.
 */
#include "engine/recovery/scans/cut_image_note.h"

#include "engine/recovery/core/sector_source.h"

namespace {

constexpr char16_t kCutShort[] = u"The disk image file is cut short: ";

} // namespace

std::u16string CutImageScanText(bool nothingFound)
{
    if (!AnyReadStoppedAtImageEnd())
        return {};
    const std::u16string cut = std::u16string(kCutShort) +
                               u"the scan needed data past its end. Files stored past its end cannot be "
                               u"listed or saved whole.";
    if (!nothingFound)
        return cut;
    // With nothingFound set, a lead-in saying the partition need not be empty comes before the cut
    // note.
    return u"Data has been not found in this partition, but it need not be empty: " + cut;
}

std::u16string PartitionParamsMissingText()
{
    const std::u16string missing = u"Corvane VMDK Recovery was unable to find correct partition parameters.";
    if (!AnyReadStoppedAtImageEnd())
        return missing;
    return missing + u" " + kCutShort + u"the search for them needed data past its end.";
}
