/*
 * Merges rows read from the settings file into the values held in memory. change() marks a key as
 * pending and remembers the value it started from; takeFileValues() takes file rows for other keys
 * as they are and settles pending ones by merge rule; saved() ends the waiting once the disk has
 * the changes. The values, the pending keys and the remembered start values have to move together,
 * since an Advance merge is worked out from all three.
 */
#include "engine/store/StoreValues.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/NumberText.h"

namespace engine {
namespace store {
namespace {

bool asWholeNumber(const std::string& text, int64_t& out) {
    out = 0;
    return parseWholeNumber(text, out);
}

// An overflow needs both numbers to have the same sign, so the sign of b alone tells which limit
// to return.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

const StoredValue* StoreValues::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void StoreValues::change(const std::string& key, ValueKind kind, std::string text) {
    if (pending_.insert(key).second) {
        // What the file held as far as this store knows: an Advance merge counts from it.
        auto current = values_.find(key);
        // Only the first change since the last save records the start value, before it is
        // overwritten below. Going from 10 to 11 and then to 13 keeps 10, so the merge sees all 3
        // steps.
        if (current != values_.end())
            lastRead_[key] = current->second;
        else
            lastRead_.erase(key);
    }
    StoredValue& stored = values_[key];
    stored.kind = kind;
    stored.text = std::move(text);
}

void StoreValues::saved() {
    pending_.clear();
    lastRead_.clear();
}

void StoreValues::clear() {
    values_.clear();
    pending_.clear();
    lastRead_.clear();
}

MergeRule StoreValues::ruleOf(const std::string& key) const {
    return rules_ ? rules_(key) : MergeRule::Latest;
}

void StoreValues::takeFileValue(const std::string& key, StoredValue fileValue) {
    if (pending_.count(key) == 0) {
        values_[key] = std::move(fileValue);
        return;
    }
    StoredValue& mine = values_[key];
    int64_t changed = 0, stored = 0;
    // When either text is not a whole number, the rule is not asked and the waiting change stays
    // as it is.
    if (asWholeNumber(mine.text, changed) && asWholeNumber(fileValue.text, stored)) {
        switch (ruleOf(key)) {
            case MergeRule::Latest:
                break;
            case MergeRule::Highest:
                mine.text = wholeNumberText(std::max(changed, stored));
                break;
            case MergeRule::Advance: {
                int64_t startedAt = 0;
                auto before = lastRead_.find(key);
                if (before != lastRead_.end()) asWholeNumber(before->second.text, startedAt);
                // Started at 10, changed to 13, file now at 20: 20 + (13 - 10) = 23. The file's 20
                // then becomes the start value below, so reading the file again does not add the 3
                // twice.
                mine.text = wholeNumberText(saturatingAdd(stored, changed - startedAt));
                break;
            }
        }
    }
    lastRead_[key] = std::move(fileValue);
}

void StoreValues::takeFileValues(StoredValues fileValues) {
    for (const std::string& key : pending_) {
        if (fileValues.count(key) || ruleOf(key) != MergeRule::Advance) continue;
        // The count is not in the file: what this run added counts from 0.
        auto before = lastRead_.find(key);
        int64_t changed = 0, startedAt = 0;
        // Started at 10 and now 13 gives 3. With the start value erased below, a later merge
        // counts this 3 from 0.
        if (before != lastRead_.end() && asWholeNumber(values_[key].text, changed) &&
            asWholeNumber(before->second.text, startedAt))
            values_[key].text = wholeNumberText(changed - startedAt);
        lastRead_.erase(key);
    }
    for (auto& row : fileValues) takeFileValue(row.first, std::move(row.second));
}

}  // namespace store
}  // namespace engine
