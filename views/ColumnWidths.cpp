#include "views/ColumnWidths.h"

#include "platform/gui/QtText.h"
#include "platform/gui/TextMeasure.h"

#include <algorithm>

int NeededColumnWidth(const QFont& headerFont, const AnsiString& caption, int headerRoom,
                      const QFont& cellFont, const std::vector<AnsiString>& contents,
                      int cellRoom) {
    const TextMeasure& measure = CurrentTextMeasure();
    int width = measure.TextWidth(headerFont, caption) + headerRoom;
    for (const AnsiString& content : contents)
        width = std::max(width, measure.TextWidth(cellFont, content) + cellRoom);
    return width;
}

int CaptionFloor(const QFont& headerFont, const AnsiString& caption, int headerRoom) {
    if (caption.empty())
        return 0;
    const QString text = ToQt(caption);
    // A character outside the basic plane goes whole.
    const qsizetype first = text.size() >= 2 && text[0].isHighSurrogate() ? 2 : 1;
    const TextMeasure& measure = CurrentTextMeasure();
    const int cut = measure.TextWidth(headerFont, FromQt(text.left(first)) + "\xE2\x80\xA6");
    return std::min(cut, measure.TextWidth(headerFont, caption)) + headerRoom;
}

namespace {

// Raises every width below its kept need at once, or none when the others cannot give that
// much. A column gives down to its kept need; one without a need, or with a need larger than
// `taking` that is not kept, down to its floor; any other gives nothing.
bool TakeRoomForNeeds(std::vector<int>& widths, const std::vector<int>& kept,
                      const std::vector<int>& needs, int taking, const std::vector<int>& floors) {
    const size_t count = widths.size();
    long long missing = 0, spare = 0;
    std::vector<long long> gives(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (widths[i] < kept[i])
            missing += kept[i] - widths[i];
        else if (kept[i] > 0 || needs[i] <= 0 || needs[i] > taking)
            gives[i] = std::max(widths[i] - std::max(kept[i], floors[i]), 0);
        spare += gives[i];
    }
    if (missing == 0 || spare < missing)
        return false;
    long long taken = 0;
    for (size_t i = 0; i < count; ++i) {
        widths[i] = std::max(widths[i], kept[i]);
        const long long give = gives[i] * missing / spare;
        widths[i] -= int(give);
        gives[i] -= give;
        taken += give;
    }
    // What the rounding left is taken from the right, where there is still room.
    for (size_t i = count; i-- > 0 && taken < missing;) {
        const long long give = std::min(gives[i], missing - taken);
        widths[i] -= int(give);
        taken += give;
    }
    return true;
}

// Raises every width to its floor, taking the pixels from the right, each column down to its
// floor, as far as the sum may stay at `total`. True when it changed a width.
bool KeepFloors(std::vector<int>& widths, const std::vector<int>& floors, long long total) {
    long long sum = 0;
    bool changed = false;
    for (size_t i = 0; i < widths.size(); ++i) {
        changed = changed || widths[i] < floors[i];
        widths[i] = std::max(widths[i], floors[i]);
        sum += widths[i];
    }
    for (size_t i = widths.size(); i-- > 0 && sum > total;) {
        const long long give = std::min<long long>(sum - total, widths[i] - floors[i]);
        widths[i] -= int(give);
        sum -= give;
    }
    return changed;
}

} // namespace

bool KeepNeededWidths(std::vector<int>& widths, const std::vector<int>& needs,
                      const std::vector<int>& floors) {
    if (needs.size() != widths.size() || floors.size() != widths.size())
        return false;
    const size_t count = widths.size();
    // Needs met already are kept; the others are taken on one by one, the smallest first, as
    // long as the other columns can give the room. Columns of the same need never take from
    // each other: one of them would be left with nothing.
    std::vector<int> kept(count, 0);
    std::vector<size_t> wanting;
    for (size_t i = 0; i < count; ++i) {
        if (widths[i] >= needs[i])
            kept[i] = needs[i];
        else
            wanting.push_back(i);
    }
    std::stable_sort(wanting.begin(), wanting.end(),
                     [&needs](size_t a, size_t b) { return needs[a] < needs[b]; });
    const std::vector<int> start = widths;
    bool changed = false;
    for (size_t i : wanting) {
        std::vector<int> trial = kept;
        trial[i] = needs[i];
        std::vector<int> fitted = start;
        if (!TakeRoomForNeeds(fitted, trial, needs, needs[i], floors))
            continue;
        kept = trial;
        widths = fitted;
        changed = true;
    }
    return changed;
}

bool ShareSpareRoom(std::vector<int>& widths, const std::vector<int>& needs,
                    const std::vector<int>& contents) {
    const size_t count = widths.size();
    if (needs.size() != count || contents.size() != count)
        return false;
    std::vector<long long> gives(count, 0), takes(count, 0);
    long long spare = 0, lacking = 0;
    for (size_t i = 0; i < count; ++i) {
        if (contents[i] < 0)
            continue;
        const int keep = std::max(needs[i], contents[i]);
        if (widths[i] > keep)
            spare += gives[i] = widths[i] - keep;
        else if (contents[i] > widths[i])
            lacking += takes[i] = contents[i] - widths[i];
    }
    if (spare == 0 || lacking == 0)
        return false;
    const long long moving = std::min(spare, lacking);
    long long given = 0;
    for (size_t i = 0; i < count; ++i) {
        const long long give = gives[i] * moving / spare;
        widths[i] -= int(give);
        gives[i] -= give;
        given += give;
    }
    // What the rounding left is given from the right, where there is still room to spare.
    for (size_t i = count; i-- > 0 && given < moving;) {
        const long long give = std::min(gives[i], moving - given);
        widths[i] -= int(give);
        given += give;
    }
    long long taken = 0;
    for (size_t i = 0; i < count; ++i) {
        const long long take = takes[i] * given / lacking;
        widths[i] += int(take);
        takes[i] -= take;
        taken += take;
    }
    // What the rounding left goes a pixel at a time to the columns that still lack room.
    while (taken < given) {
        for (size_t i = 0; i < count && taken < given; ++i) {
            if (takes[i] > 0) {
                ++widths[i];
                --takes[i];
                ++taken;
            }
        }
    }
    return given > 0;
}

bool FitColumnWidths(std::vector<int>& widths, long long total, const std::vector<int>& needs,
                     const std::vector<int>& floors, const std::vector<int>& contents) {
    if (floors.size() != widths.size())
        return false;
    bool changed = KeepFloors(widths, floors, total);
    changed = KeepNeededWidths(widths, needs, floors) || changed;
    return ShareSpareRoom(widths, needs, contents) || changed;
}

std::vector<int> FitStart::From(const std::vector<int>& shown) const {
    return Shows(shown) ? Started : shown;
}

void FitStart::Remember(const std::vector<int>& start, const std::vector<int>& fitted) {
    Started = start;
    Fitted = fitted;
}

void FitStart::Forget() {
    Started.clear();
    Fitted.clear();
}

bool FitStart::Shows(const std::vector<int>& shown) const {
    return !Fitted.empty() && shown == Fitted;
}
