// The values a settings store holds in memory, which of them wait for the disk, and how the
// file's values meet those waiting changes when it is read again: after the file could not be
// read at open, after another game wrote it, or when a game that closes merges its changes into a
// file another game holds. A key's merge rule says which value wins; a count made from a default
// never overwrites a stored count.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/store/StoreRows.h"

namespace engine {
namespace store {

// How a change made while the file could not be read meets the file's value once it can.
enum class MergeRule {
    Latest,   // the change wins
    Highest,  // the larger of the two whole numbers
    Advance,  // a count: what the change added (from the value it started at, 0 when absent)
              // is added to the file's value
};
using MergeRules = std::function<MergeRule(const std::string& key)>;

class StoreValues {
  public:
    // Every key not listed merges as Latest. Kept by clear().
    void setRules(MergeRules rules) { rules_ = std::move(rules); }

    const StoredValues& all() const { return values_; }
    const StoredValue* find(const std::string& key) const;
    const std::set<std::string>& pending() const { return pending_; }

    // A set: the value waits for the disk.
    void change(const std::string& key, ValueKind kind, std::string text);
    // Takes the file's rows: as they are, or merged with a change waiting for the disk.
    void takeFileValues(StoredValues fileValues);
    // Every waiting change reached the disk.
    void saved();
    void clear();

  private:
    MergeRule ruleOf(const std::string& key) const;
    void takeFileValue(const std::string& key, StoredValue fileValue);

    StoredValues values_;            // every stored value
    std::set<std::string> pending_;  // keys whose value has not reached the disk
    // For each pending key: the file's value as last known (absent when the file had none or was
    // never read), which the merge of an Advance key counts from.
    StoredValues lastRead_;
    MergeRules rules_;
};

}  // namespace store
}  // namespace engine
