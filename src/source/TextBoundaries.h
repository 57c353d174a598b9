#pragma once

#include "SourceLines.h"

#include <cstddef>

namespace zendrel {

// The pieces that assistive technology reads a text by. A "start" piece runs from one
// boundary to the next (a word with the blanks after it); an "end" piece runs from the end
// of one to the end of the next (the blanks before a word, then the word).
enum class Boundary { Char, WordStart, WordEnd, SentenceStart, SentenceEnd, LineStart, LineEnd };

// The piece before the one at an offset, the one at it, or the one after it.
enum class Piece { Before, At, After };

// Character offsets, end not included; empty at the text's start or end when there is none.
struct TextRange {
    std::size_t begin, end;
    bool operator==(const TextRange&) const = default;
};

// A piece of the text around a character offset: at it, the piece that holds the offset
// ("start" pieces) or that ends at or after it ("end" pieces), as screen readers ask for.
TextRange pieceAround(const SourceLines& text, Boundary boundary, Piece piece, std::size_t offset);

} // namespace zendrel
