/*
 * Lays out a small set of HTML tags as positioned pieces of text, bullets and pictures. StartTag,
 * EndTag, Attribute and Text take the page in document order and share one cursor: X runs along
 * the line, and YTarget points to the line's top, which is PageY or, inside a table cell, that
 * column's entry in ColumnY. Text folds blanks and entities, PlaceTextWithHits splits the run at
 * highlighted words, and PlaceText wraps it between LeftEdge and RightLimit and stores the pieces
 * through AddPiece. ResetLayout empties the result and puts the cursor back at the top.
 */
#include "services/gui/disphtml.h"

#include "platform/core/Text.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/PageFileLookup.h"

#include <algorithm>

namespace {

enum ListKind : int32_t { NumberedList = 1, BulletedList = 2 };

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsFoldedBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlank(const AnsiString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace

// Decodes lt, gt and amp, leaves other entities as written and folds each run of blanks to one
// space, so "a   b &amp; c" becomes "a b & c". Nothing is carried over between calls: a run that
// starts with a blank keeps one, whatever the run before it ended with.
AnsiString CollapseText(const AnsiString& text) {
    AnsiString out;
    AnsiString entity;
    bool inEntity = false;
    bool afterBlank = false;
    for (char c : text) {
        if (inEntity) {
            if (c == ';') {
                if (entity == "lt")
                    out += '<';
                else if (entity == "gt")
                    out += '>';
                else if (entity == "amp")
                    out += '&';
                else
                    out += '&' + entity + ';';
                inEntity = false;
                afterBlank = false;
                continue;
            }
            if (IsLetter(c)) {
                entity += c;
                continue;
            }
            // Not an entity after all: it stays as written.
            out += '&' + entity;
            inEntity = false;
            afterBlank = false;
            if (!IsFoldedBlank(c)) {
                out += c;
                continue;
            }
        } else if (c == '&') {
            inEntity = true;
            entity.clear();
            continue;
        }
        if (IsFoldedBlank(c)) {
            if (!afterBlank)
                out += ' ';
            afterBlank = true;
        } else {
            out += c;
            afterBlank = false;
        }
    }
    // A run that ends inside an entity keeps its text ("AT&T" split by a tag, or a bare '&').
    if (inEntity)
        out += '&' + entity;
    return out;
}

// A line may wrap after a hyphen, a blank, a control character or DEL. The cast keeps bytes from
// 0x80 up from counting as negative and so as breaks, which would split a UTF-8 character between
// two pieces.
bool IsBreakChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return c == '-' || u <= ' ' || u == 0x7F;
}

disphtml::disphtml() {
    OwnCanvas.Font = QFont("Times New Roman");
    OwnCanvas.Font.setStyleHint(QFont::Serif);
    OwnCanvas.Font.setPointSize(12);
    ResetLayout();
}

void disphtml::ApplyStyle(const pt& piece, PageCanvas& canvas) {
    switch (piece.Style) {
    case StyleNormal:
    case StyleItalic:
    case StyleBold:
        canvas.FontColor = MarkupColors::Text;
        canvas.Font.setBold(piece.Style == StyleBold);
        canvas.Font.setItalic(piece.Style == StyleItalic);
        canvas.Font.setUnderline(false);
        break;
    case StyleLink:
        canvas.FontColor = MarkupColors::Link;
        canvas.Font.setBold(false);
        canvas.Font.setItalic(false);
        canvas.Font.setUnderline(true);
        break;
    default: // bullets and pictures keep colour and font style
        break;
    }
    if (piece.Size > 0)
        canvas.Font.setPointSize(piece.Size);
}

// Pieces hold plain pointers to the pictures in Images, so both are emptied together. HitCounter
// restarts with HitLines because a hit's number is also its index there.
void disphtml::ResetLayout() {
    Pieces.clear();
    HitLines.clear();
    HitCounter = 0;
    WordStart = 0;
    Images.clear();
    Title.clear();
    InBody = InTitle = InLink = LineHasContent = InTable = Bold = Italic = false;
    LineHeight = 0;
    ListDepth = 0;
    PageY = Margin;
    X = Margin;
    YTarget = &PageY;
    LeftEdge = Margin;
    RightLimit = LineWidth();
}

// Measures in the font last set on the canvas in use, so ApplyStyle has to run first; otherwise
// the width belongs to the style of an earlier piece.
int32_t disphtml::TextWidth(const AnsiString& text) const {
    const PageCanvas& canvas = Canvas ? *Canvas : OwnCanvas;
    return CurrentTextMeasure().TextWidth(canvas.Font, text);
}

int32_t disphtml::FontHeight() const {
    const PageCanvas& canvas = Canvas ? *Canvas : OwnCanvas;
    return CurrentTextMeasure().TextHeight(canvas.Font);
}

// WordStart is the index of the first piece of the word still open. A piece that ends in a break
// character, or whose style is StyleBullet or above, closes the word; others leave it open, so
// that PlaceText can move a word made of several pieces as a whole.
void disphtml::AddPiece(const pt& piece) {
    Pieces.push_back(piece);
    if (piece.EndsAtBreak || piece.Style >= StyleBullet)
        WordStart = Pieces.size();
}

int32_t disphtml::Column() const {
    return std::clamp(CurrentColumn, 0, MaxLevels - 1);
}

void disphtml::ClearLine() {
    LineHasContent = false;
    LineHeight = 0;
}

// An empty line still moves down by LineStep, so two breaks in a row leave a gap. X takes the
// LeftEdge of this moment, which is why the list tags change the indent before they call this.
void disphtml::LineBreak() {
    *YTarget += LineHasContent ? LineHeight : LineStep;
    X = LeftEdge;
    ClearLine();
}

// Unlike LineBreak, this moves down only after content, so a heading's end followed by a paragraph
// tag gives one gap, not two.
void disphtml::ParagraphBreak() {
    if (LineHasContent) {
        *YTarget += LineHeight + LineStep;
        ClearLine();
    }
    X = LeftEdge;
}

// Levels beyond MaxLevels are counted but get no counter and no indent of their own. PopList tests
// the same limit before it steps LeftEdge back, so indents and their removal stay paired at any
// depth.
void disphtml::PushList(int32_t kind) {
    if (ListDepth < MaxLevels) {
        ListKinds[ListDepth] = kind;
        ListCounters[ListDepth] = 0;
        LeftEdge += 2 * LineStep;
    }
    ++ListDepth;
}

void disphtml::PopList() {
    if (ListDepth == 0)
        return; // a closing tag without an open list
    if (ListDepth <= MaxLevels)
        LeftEdge -= 2 * LineStep;
    --ListDepth;
}

// The marker stands in the list's indent, left of X: with LineStep 10 and X 40 a number goes to 26
// and a bullet to 30, while the item's text starts at 40. Items nested deeper than MaxLevels go on
// counting in the innermost stored level.
void disphtml::ListItem() {
    if (ListDepth == 0)
        return;
    const int level = std::min(ListDepth, MaxLevels) - 1;
    ++ListCounters[level];
    pt piece;
    piece.Style = StyleNormal;
    piece.Size = FontSize;
    if (ListKinds[level] == NumberedList) {
        piece.Text = IntToStr(ListCounters[level]) + ".";
        piece.X = int32_t(X - 1.4 * LineStep);
        piece.Y = *YTarget;
        AddPiece(piece);
    } else if (ListKinds[level] == BulletedList) {
        piece.Style = StyleBullet;
        piece.X = X - LineStep;
        piece.Y = int32_t(*YTarget + 0.7 * LineStep);
        AddPiece(piece);
    }
}

void disphtml::ResetColumns() {
    std::fill(std::begin(ColumnPercent), std::end(ColumnPercent), 0);
    ColumnPercent[0] = 100;
    ComputeColumns();
}

// Gives the first column without a share what the columns before it leave over. After
// ResetColumns, a first cell of 30% makes the shares 30 and 70; a second cell of 40% then makes
// them 30, 40 and 30.
void disphtml::FillRemainder() {
    int32_t sum = 0;
    for (int32_t& percent : ColumnPercent) {
        if (percent == 0) {
            percent = 100 - sum;
            return;
        }
        sum += percent;
    }
}

// Turns the shares into left and right bounds, keeping Margin free on both sides. With Width 620
// the usable part is 600, so shares of 30 and 70 give 180 and 420, and the second column starts at
// Margin + 180.
void disphtml::ComputeColumns() {
    const int32_t usable = Width - 20;
    int32_t offset = 0;
    int32_t sum = 0;
    for (int k = 0; k < MaxLevels; ++k) {
        ColumnLeft[k] = Margin + offset;
        const int32_t w = int32_t(int64_t(usable) * ColumnPercent[k] / 100);
        ColumnRight[k] = offset + w - Margin;
        offset += w;
        sum += ColumnPercent[k];
        if (sum >= 100)
            break;
    }
}

// Runs at the start of a row and at the table's end, since a closing row tag is not handled. The
// columns restart together below the deepest one, so the next row does not run into a long cell.
void disphtml::EndRow() {
    int32_t deepest = -1;
    for (int32_t y : ColumnY)
        deepest = std::max(deepest, y);
    for (int32_t& y : ColumnY)
        y = int32_t(deepest + 1.5 * LineStep);
    PageY = deepest + LineStep;
    X = Margin;
    ClearLine();
}

// With YTarget on the column's own entry, the cells of a row start at one height and grow
// independently. Cells beyond MaxLevels go into the last column.
void disphtml::StartCell() {
    CurrentColumn = std::min(CurrentColumn + 1, MaxLevels - 1);
    const int32_t k = Column();
    YTarget = &ColumnY[k];
    X = LeftEdge = ColumnLeft[k];
    RightLimit = ColumnRight[k];
}

void disphtml::SetCellWidth(const AnsiString& value) {
    // "30%" and the like; the last character is dropped, whatever it is. A width that is not a
    // number that way is ignored, so a page with a pixel or named width still shows.
    int percent = 0;
    if (value.empty() || !TryStrToInt(value.substr(0, value.size() - 1), percent))
        return;
    const int32_t k = Column();
    ColumnPercent[k] = std::clamp(percent, 0, 100);
    FillRemainder();
    ComputeColumns();
    X = LeftEdge = ColumnLeft[k];
    RightLimit = ColumnRight[k];
}

void disphtml::AddImage(const AnsiString& src) {
    pt piece;
    piece.X = X;
    piece.Y = *YTarget;
    piece.Style = StyleImage;
    piece.Size = FontSize;
    auto image = std::make_unique<QImage>();
    const AnsiString path = ResolvePageFile(BaseFolder, src);
    int32_t itemHeight;
    if (!path.empty() && image->load(ToQt(path), "PNG") && !image->isNull()) {
        piece.Image = image.get();
        itemHeight = image->height() + 2;
        X += image->width() + 2;
    } else {
        piece.Style = StyleNormal;
        piece.Text = src;
        itemHeight = FontSize;
    }
    // Images owns the picture on the heap, so the address stored in the piece stays valid when the
    // vector grows.
    Images.push_back(std::move(image));
    AddPiece(piece);
    LineHasContent = true;
    LineHeight = std::max(LineHeight, itemHeight);
}

void disphtml::StartTag(const char* rawName) {
    const AnsiString name = rawName;
    if (SameText(name, "h1") || SameText(name, "h2") || SameText(name, "h3")) {
        ParagraphBreak();
        FontSize = SameText(name, "h1") ? 30 : SameText(name, "h2") ? 20 : 14;
    } else if (SameText(name, "ol")) {
        PushList(NumberedList);
        LineBreak();
    } else if (SameText(name, "ul")) {
        PushList(BulletedList);
        LineBreak();
    } else if (SameText(name, "li")) {
        LineBreak();
        ListItem();
    } else if (SameText(name, "table")) {
        LineBreak();
        ResetColumns();
        std::fill(std::begin(ColumnY), std::end(ColumnY), PageY);
    } else if (SameText(name, "tr")) {
        EndRow();
        InTable = true;
        CurrentColumn = -1;
    } else if (SameText(name, "td")) {
        StartCell();
    } else if (SameText(name, "b")) {
        Bold = true;
    } else if (SameText(name, "i")) {
        Italic = true;
    } else if (SameText(name, "br")) {
        LineBreak();
    } else if (SameText(name, "p")) {
        ParagraphBreak();
    } else if (SameText(name, "a")) {
        InLink = true;
    } else if (SameText(name, "title")) {
        InTitle = true;
    } else if (SameText(name, "body")) {
        InBody = true;
    }
}

void disphtml::EndTag(const char* rawName) {
    const AnsiString name = rawName;
    if (SameText(name, "h1") || SameText(name, "h2") || SameText(name, "h3")) {
        FontSize = 12;
        ParagraphBreak();
    } else if (SameText(name, "ol") || SameText(name, "ul")) {
        PopList();
        ParagraphBreak();
    } else if (SameText(name, "b")) {
        Bold = false;
    } else if (SameText(name, "i")) {
        Italic = false;
    } else if (SameText(name, "table")) {
        // The cursor returns to the page before LineBreak runs; left on a column, it would move
        // that column down instead of PageY.
        YTarget = &PageY;
        LeftEdge = Margin;
        RightLimit = LineWidth();
        EndRow();
        LineBreak();
        InTable = false;
    } else if (SameText(name, "a")) {
        LinkHref.clear();
        InLink = false;
    } else if (SameText(name, "title")) {
        InTitle = false;
    } else if (SameText(name, "body")) {
        InBody = false;
    }
}

// A tag's StartTag has to come before its attributes: a cell's width applies to the column
// StartCell has just opened. A picture is placed by its src alone.
void disphtml::Attribute(const char* rawTag, const char* rawName, const char* value) {
    const AnsiString tag = rawTag;
    const AnsiString name = rawName;
    if (SameText(tag, "img") && SameText(name, "src"))
        AddImage(value);
    else if (SameText(tag, "td") && SameText(name, "width"))
        SetCellWidth(value);
    else if (SameText(tag, "a") && SameText(name, "href"))
        LinkHref = value;
}

void disphtml::Text(const char* raw) {
    // Pages from older Windows systems are Windows-1252; they are shown as UTF-8.
    const AnsiString text = ToDisplayUtf8(raw);
    if (InTitle)
        Title += text;
    if (!InBody)
        return;
    AnsiString t = CollapseText(text);
    if (t.empty())
        return;
    // A blank run between two styled words is kept as the space between them, but at the start of
    // a line it is dropped, as it would indent the text.
    const bool blank = IsBlank(t);
    if (!LineHasContent) {
        if (blank)
            return;
        size_t start = 0;
        while (start < t.size() && static_cast<unsigned char>(t[start]) <= ' ')
            ++start;
        t.erase(0, start);
    }
    if (!blank)
        LineHasContent = true;
    PlaceTextWithHits(t);
}

void disphtml::PlaceTextWithHits(const AnsiString& run) {
    // The run and the words are folded once and every word's next occurrence is kept until the
    // hits pass it, so a long run with many hits costs time in proportion to its length.
    struct Sought {
        AnsiString Folded;
        size_t Next = 0; // the word's first occurrence at or after the search position
    };
    std::vector<Sought> words;
    // Positions found in the folded text are used on the run itself, so LowerCase has to keep
    // every byte in its place.
    const AnsiString folded = LowerCase(run);
    for (int i = 0; i < HighlightWords.Count(); ++i) {
        const AnsiString word = LowerCase(HighlightWords.Word(i));
        // An empty word would match at every position with length 0, and the loop below would
        // never advance.
        if (!word.empty())
            words.push_back({word, folded.find(word)});
    }
    size_t from = 0;
    while (from < run.size()) {
        // The earliest occurrence of any word; at one place the word listed first wins.
        const Sought* first = nullptr;
        for (Sought& word : words) {
            if (word.Next < from)
                word.Next = folded.find(word.Folded, from);
            if (word.Next != AnsiString::npos && (!first || word.Next < first->Next))
                first = &word;
        }
        if (!first)
            break;
        if (first->Next > from)
            PlaceText(run.substr(from, first->Next - from));
        PlaceText(run.substr(first->Next, first->Folded.size()), true);
        // Read after PlaceText, since wrapping may have moved the line down. One entry per hit
        // keeps the index equal to the hit's number.
        HitLines.push_back(*YTarget);
        from = first->Next + first->Folded.size();
    }
    if (from < run.size())
        PlaceText(run.substr(from));
}

void disphtml::PlaceText(const AnsiString& run, bool hit) {
    pt piece;
    if (hit) {
        piece.Hit = true;
        piece.HitNumber = HitCounter++;
    }
    // The later tests win: a link overrides italic, and italic overrides bold, so bold italic text
    // comes out as italic only.
    piece.Style = StyleNormal;
    if (Bold)
        piece.Style = StyleBold;
    if (Italic)
        piece.Style = StyleItalic;
    if (InLink) {
        piece.Style = StyleLink;
        piece.Link = LinkHref;
    }
    piece.Size = FontSize;
    PageCanvas& canvas = Canvas ? *Canvas : OwnCanvas;
    ApplyStyle(piece, canvas);
    const int32_t runLineHeight = 2 + FontHeight();
    LineHeight = std::max(LineHeight, runLineHeight);
    piece.Y = *YTarget;
    if (RightLimit < 30)
        return;

    size_t cut = 0;
    for (size_t i = 0; i <= run.size(); ++i) {
        if (i < run.size() && !IsBreakChar(run[i]))
            continue;
        const AnsiString word = run.substr(cut, i - cut);
        const int32_t w = TextWidth(word);
        // Only a non-empty word wraps, and not one already at the left edge, so a word wider than
        // the line overflows instead of leaving an empty line. The break character is not counted:
        // with RightLimit 300 and X 250, a word 50 wide stays even if a space follows, and one 51
        // wide wraps.
        if (X + w > RightLimit && i > 0 && !IsBreakChar(run[i - 1]) && X != LeftEdge) {
            const bool firstWord = cut == 0;
            // The run's first word may continue pieces of earlier runs (a bold prefix): they
            // wrap together, and a word that already starts at the left edge stays.
            const size_t partsFrom = firstWord ? WordStart : Pieces.size();
            bool stay = false;
            for (size_t k = partsFrom; k < Pieces.size() && !stay; ++k)
                stay = Pieces[k].X == LeftEdge;
            if (!stay) {
                X = LeftEdge;
                *YTarget += LineHeight;
                // The old line's height has been added by now. The new line starts from this run's
                // own height, so a tall picture or heading above does not stretch it.
                LineHeight = runLineHeight;
                if (firstWord) {
                    // Earlier parts keep their order and widths: an "un" 15 wide moves to
                    // LeftEdge, and the "likely" that follows it lands at LeftEdge + 15.
                    for (size_t k = partsFrom; k < Pieces.size(); ++k) {
                        Pieces[k].Y = *YTarget;
                        Pieces[k].X = X;
                        X += Pieces[k].Width;
                    }
                }
                piece.Y = *YTarget;
            }
        }
        const AnsiString breakChar = i < run.size() ? run.substr(i, 1) : AnsiString();
        const int32_t cw = breakChar.empty() ? 0 : TextWidth(breakChar);
        piece.X = X;
        piece.Text = word + breakChar;
        piece.Width = w + cw;
        piece.EndsAtBreak = cw != 0;
        AddPiece(piece);
        X += w + cw;
        cut = i + 1;
    }
}
