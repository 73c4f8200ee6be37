// How find compares texts: folded, that is decomposed, with combining marks
// dropped and case folded, so "ebene" finds "Ébène". Needs only Qt Core.
#pragma once

#include <QString>

#include <vector>

// A text folded for searching (decomposed, combining marks dropped, case
// folded), with where each of its characters came from in the original.
struct FoldedText {
    QString text;
    // Where each character of text came from, as runs: from runs[i].folded on,
    // character f came from runs[i].source + (f - runs[i].folded), up to the
    // next run. Only the places where a character grew or shrank in folding
    // start a run, so a long text costs a few runs, not an index per
    // character; empty when every character stayed where it was.
    struct Run {
        int folded;
        int source;
    };
    std::vector<Run> runs;
    int sourceLength = 0;

    // The range of the original that the folded range [start, start + length)
    // came from, marks dropped after its last character included.
    int SourceStart(int start) const;
    int SourceEnd(int start, int length) const;
};

FoldedText Fold(const QString& text);
