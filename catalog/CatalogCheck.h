// Check Catalog: every problem of a catalog at once, in plain words, where
// start-up stops at the first and says it in the system's words. Each
// problem says what is wrong and what to do about it.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace catalog {

struct CatalogProblem {
    std::string file; // as the program joins it from the list's path as given
    int line = 0;     // from 1; 0 where no line applies
    std::string message;
    int module = -1; // the module it concerns, numbered as the catalog numbers them; -1 for none
};

struct CheckOptions {
    // What the window's memo holds, in UTF-16 code units.
    std::size_t descriptionCapacity = std::numeric_limits<std::size_t>::max();
};

struct CatalogCheck {
    std::vector<CatalogProblem> problems;
    std::size_t filesChecked = 0; // the list, every module file there is, every other file in the folders
};

// Reads the component list at path and checks every module, whatever fails
// before it:
// - what stops start-up: an empty price line, a price that is not a number
//   or has no vendor's price, a picture the decoder refuses or an empty one,
//   a description longer than the memo holds, a file that is not a regular
//   file or is over its budget;
// - what a collector most likely meant otherwise: a "Tab" before any "Page",
//   a module listed twice (one set of files for both) or in another letter
//   case, a name that cannot name a file, a file in Pictures, Disc or Prices
//   that no module names (with the module it matches apart from letter case
//   or extension), a price split by an unquoted thousands comma, what makes
//   pdInstall stop at the list, a byte-order mark older versions misread.
// Problems of the list come first by line, then each module's in list order,
// then the folders' other files. Throws EFOpenError (or EFOpenRefused) when
// the list itself cannot be read.
CatalogCheck CheckCatalog(const std::string& listPath, const CheckOptions& options = {});

// What is wrong with a price line that stops start-up, in the words of the
// check; the error report's second line says the same.
std::string EmptyOfferLineProblem();
std::string NoPriceProblem(const std::string& vendor);
std::string NotANumberProblem(const std::string& price);
std::string TooLargePriceProblem(const std::string& price);

// "FILE:LINE: message", or "FILE: message" where no line applies.
std::string ProblemText(const CatalogProblem& problem);

// "N problems in M files" (a problem, a file, where there is one).
std::string CheckSummary(const CatalogCheck& check);

} // namespace catalog
