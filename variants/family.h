// family.h -*- C++ -*-

// The suite's families of the defect beyond the membership test: each is a
// small workload of the route planner with a size n (a route's description
// built as text, a queue of regions to visit, the next region picked from an
// open list, duplicates among disabled lists, a region name checked by a
// regular expression), and each of its variants writes that workload once as
// a bad form, whose cost grows faster with n than the workload needs, and
// once as a good twin that doesn't.
//
// A family is a type in variants/<slug>/family.h with:
//
//   static constexpr const char* SLUG, NAME;
//   static constexpr double NEEDS;               the exponent of n that the workload
//                                                needs: 1 for O(n), and for O(n log n)
//   using Input = ...; using Answer = ...;
//   static std::vector<int> sizes();            the n of its curves
//   static Input input(int n, unsigned seed);   seed 0 is the measured input
//   static Answer reference(const Input&);      what every form must answer
//   static std::string show(const Answer&);     for a failure message
//
// A variant's file, variants/<slug>/ID.cpp, defines
// namespace ID { namespace bad { Answer solve(const Input&); }
//                namespace good { Answer solve(const Input&); } }
// and registers the pair at file scope, measured at the family's sizes or,
// for a form whose growth shows only at other sizes, at sizes of its own:
//
//   QUIBREL_FAMILY_VARIANT(Family, ID, "how the bad form is written",
//                          "where its costly step sits", "how the good twin does it");
//   QUIBREL_FAMILY_VARIANT_AT(Family, ID, "...", "...", "...", n1, n2, ...);

#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace variants {

// One form's workload on its prepared input, for code that runs them all:
// the input is built before the first run, so that run() is the form's own
// work alone.
class Workload {
public:
    Workload() = default;
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;
    virtual ~Workload() = default;
    virtual void run() = 0;
};

using MakeWorkload = std::unique_ptr<Workload> (*)(int n);
enum class Form { Bad, Good, Reference };
// What a form answers on the family's input of size n and seed, as text.
using Answers = std::string (*)(Form form, int n, unsigned seed);

struct FamilyVariant {
    std::string family; // the family's slug, which is its folder
    std::string familyName;
    double needs; // the exponent of n that the family's workload needs
    std::string id;
    std::string how;  // how the bad form is written
    std::string site; // where its costly step sits
    std::string twin; // how the good twin does it instead
    std::vector<int> sizes;
    MakeWorkload bad;
    MakeWorkload good;
    Answers answers;
};

inline std::vector<FamilyVariant>& registered_families() {
    static std::vector<FamilyVariant> variants;
    return variants;
}

// Every variant of every family linked in, by family then id.
inline std::vector<FamilyVariant> families() {
    std::vector<FamilyVariant> variants = registered_families();
    std::sort(variants.begin(), variants.end(), [](const FamilyVariant& a, const FamilyVariant& b) {
        return std::tie(a.family, a.id) < std::tie(b.family, b.id);
    });
    return variants;
}

// Keeps a result alive without reading it, so that no form's work can be
// optimized away: the compiler must assume the empty asm reads the object.
template <typename T> inline void keep(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

template <typename Family, typename Family::Answer (*Solve)(const typename Family::Input&)>
class WorkloadOf final : public Workload {
public:
    explicit WorkloadOf(int n) : _input(Family::input(n, 0)) {}
    void run() override {
        const typename Family::Answer answer = Solve(_input);
        keep(answer);
    }

private:
    const typename Family::Input _input;
};

template <typename Family, typename Family::Answer (*Solve)(const typename Family::Input&)>
std::unique_ptr<Workload> make_workload(int n) {
    return std::make_unique<WorkloadOf<Family, Solve>>(n);
}

template <typename Family, typename Family::Answer (*Bad)(const typename Family::Input&),
          typename Family::Answer (*Good)(const typename Family::Input&)>
std::string answers(Form form, int n, unsigned seed) {
    const typename Family::Input input = Family::input(n, seed);
    return Family::show(form == Form::Bad    ? Bad(input)
                        : form == Form::Good ? Good(input)
                                             : Family::reference(input));
}

struct FamilyRegistration {
    explicit FamilyRegistration(FamilyVariant variant) {
        registered_families().push_back(std::move(variant));
    }
};

} // namespace variants

#define QUIBREL_FAMILY_VARIANT_AT(FAMILY, ID, HOW, SITE, TWIN, ...)                                          \
    static const variants::FamilyRegistration ID##_registration(variants::FamilyVariant{                     \
        FAMILY::SLUG, FAMILY::NAME, FAMILY::NEEDS, #ID, HOW, SITE, TWIN, std::vector<int>{__VA_ARGS__},      \
        &variants::make_workload<FAMILY, &ID::bad::solve>,                                                   \
        &variants::make_workload<FAMILY, &ID::good::solve>,                                                  \
        &variants::answers<FAMILY, &ID::bad::solve, &ID::good::solve>})

#define QUIBREL_FAMILY_VARIANT(FAMILY, ID, HOW, SITE, TWIN)                                                  \
    QUIBREL_FAMILY_VARIANT_AT(FAMILY, ID, HOW, SITE, TWIN, FAMILY::sizes())
