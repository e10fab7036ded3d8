// A DNS server of the tests' own behind the lookup seam: each name answered from a table,
// any other name said not to exist, as a resolver answers; every name asked kept in order,
// and a hook called before each lookup, for tests that run jobs at once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/findings/lookup_session.h"

namespace varnok_test {

// The answers a table holds: addresses, no such name, or silence (a time-out).
inline varnok_engine::Answer Addresses(std::vector<varnok_engine::Address> addresses)
{
    return {varnok_engine::Outcome::kAddresses, std::move(addresses)};
}
inline const varnok_engine::Answer kNoSuchName = {varnok_engine::Outcome::kNoSuchName, {}};
inline const varnok_engine::Answer kSilent = {varnok_engine::Outcome::kNoAnswer, {}};

class FakeDns {
public:
    explicit FakeDns(std::map<std::string, varnok_engine::Answer> answers,
                     std::map<std::string, std::string> reasons = {})
        : answers_(std::move(answers)), reasons_(std::move(reasons)) {}

    std::function<void(const std::string& name)> BeforeLookup;
    std::vector<std::string> Asked;         // each lookup's name; a reason's as "TXT name"

    varnok_engine::LookupSeam Seam()
    {
        return {[this](const std::string& name) { return LookUp(name); },
                [this](const std::string& name) {
                    Asked.push_back("TXT " + name);
                    const auto found = reasons_.find(name);
                    return found == reasons_.end() ? std::string() : found->second;
                }};
    }

private:
    varnok_engine::LookupRecord LookUp(const std::string& name)
    {
        if (BeforeLookup)
            BeforeLookup(name);
        Asked.push_back(name);
        const auto found = answers_.find(name);
        const varnok_engine::Outcome kind =
            found == answers_.end() ? varnok_engine::Outcome::kNoSuchName : found->second.Kind;
        if (kind == varnok_engine::Outcome::kNoSuchName)
            return varnok_engine::RecordOfError(name, 11001, 0.01);     // WSAHOST_NOT_FOUND
        if (kind == varnok_engine::Outcome::kNoAnswer)
            return varnok_engine::RecordOfError(name, 11002, 0.01);     // WSATRY_AGAIN
        return {name, found->second, 0, 0.01};
    }

    std::map<std::string, varnok_engine::Answer> answers_;
    std::map<std::string, std::string> reasons_;
};

}  // namespace varnok_test
