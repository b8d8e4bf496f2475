#pragma once

#include "report/expression.h"
#include "report/prepared.h"

// A memo's highlight: its condition on the current row, and the look it gives.
namespace report {

// Whether the memo has a highlight whose condition holds now. In the condition, Value stands for
// the memo's value: what its one [expression] gives, or else its text as printed. Throws AppError
// when the condition cannot be evaluated.
bool highlightApplies(const Object &memo, const QString &printedText, Scope &scope);

// The highlight's font, fill and frame, each as the highlight says to apply it.
void applyHighlight(PreparedItem &item, const Highlight &highlight);

} // namespace report
