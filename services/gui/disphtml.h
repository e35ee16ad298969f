#pragma once
// The layout of a mark-up page: a tokenizer client that turns the tags and texts of one page into a
// flat list of positioned pieces (words with their style, list numbers, bullets and PNG pictures).
// It wraps words against a pixel width, indents lists and lays tables out by column percentages.
// Text is measured through CurrentTextMeasure() in the font of the canvas it is given.
#include "platform/core/AnsiString.h"
#include "services/core/Sentence.h"
#include "services/core/xml_parser.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

// Styles of a piece.
enum PieceStyle : int32_t {
    StyleNormal = 0,
    StyleLink = 1,
    StyleItalic = 2,
    StyleBold = 3,
    StyleBullet = 10,
    StyleImage = 20,
};

// One laid-out piece of a page.
struct pt {
    int32_t Y = 0; // top, in page pixels before scrolling
    int32_t X = 0;
    int32_t Style = StyleNormal;
    bool Hit = false; // a highlighted search hit
    int32_t HitNumber = 0;
    int32_t Size = 12; // font size in points
    AnsiString Text;   // the characters, including the one break character that ends the piece
    int32_t Width = 0; // pixel width of Text
    // The piece ended at a break character of non-zero width, so a later piece starts a new word.
    bool EndsAtBreak = false;
    AnsiString Link;               // href of the enclosing link (links only)
    const QImage* Image = nullptr; // the picture of an image piece, owned by the layout
};

// The font and text colour that piece styles are applied to: the layout measures with it and the
// page view paints with it.
struct PageCanvas {
    QFont Font;
    QColor FontColor;
};

// Colours shared by every page view.
struct MarkupColors {
    static inline QColor Link = QColor(0, 0, 255);
    static inline QColor Text = QColor(0, 0, 0);
    static inline QColor Background = QColor(255, 255, 255);
};

class disphtml : public xml_user {
public:
    // Nested lists and table columns the layout keeps apart; deeper lists and further cells share
    // the last entry.
    static constexpr int MaxLevels = 10;

    disphtml();
    disphtml(const disphtml&) = delete;
    disphtml& operator=(const disphtml&) = delete;
    ~disphtml() = default;

    void StartTag(const char* name) override;
    void EndTag(const char* name) override;
    void Text(const char* text) override;
    void Attribute(const char* tag, const char* name, const char* value) override;

    // Forgets the previous result before the next tokenizer run. Font size, link, current column,
    // column bounds and list counters carry over, as they always have.
    void ResetLayout();

    // Sets the canvas font (and colour, for the text styles) for drawing or measuring `piece`.
    static void ApplyStyle(const pt& piece, PageCanvas& canvas);

    // The result of the last run.
    std::vector<pt> Pieces;
    std::vector<std::unique_ptr<QImage>> Images; // every picture loaded by the run
    AnsiString Title;                            // raw text inside title
    int32_t PageY = 0;                           // the page height once the run is over

    // Set by the page view before a run.
    int32_t Margin = 10;
    int32_t Width = 0;
    int32_t LineStep = 18;
    PageCanvas* Canvas = nullptr;
    AnsiString BaseFolder; // folder of the page, with its trailing separator
    int32_t FontSize = 12;

    // Search-hit highlighting (filled only by the help viewer): the words to mark, and for each hit
    // of the last run, numbered in layout order, the y of the line it was placed on.
    Sentence HighlightWords;
    std::vector<int32_t> HitLines;
    int32_t HitCounter = 0;

private:
    int32_t LineWidth() const { return Width - Margin - 20; }
    void LineBreak();
    void ParagraphBreak();
    void ClearLine();
    void PushList(int32_t kind);
    void PopList();
    void ListItem();
    void ResetColumns();
    void FillRemainder();
    void ComputeColumns();
    void EndRow();
    void StartCell();
    void SetCellWidth(const AnsiString& value);
    void AddImage(const AnsiString& src);
    // Places a run, cutting the occurrences of the highlight words out as hit pieces.
    void PlaceTextWithHits(const AnsiString& run);
    void PlaceText(const AnsiString& run, bool hit = false);
    int32_t TextWidth(const AnsiString& text) const;
    int32_t FontHeight() const;
    // The current table column, kept inside the arrays whatever the mark-up did.
    int32_t Column() const;
    void AddPiece(const pt& piece);

    int32_t X = 0;
    int32_t* YTarget = &PageY; // the page y, or the y of the current table column
    int32_t LeftEdge = 0;
    int32_t RightLimit = 0;
    int32_t ListKinds[MaxLevels] = {};
    int32_t ListCounters[MaxLevels] = {};
    int32_t ListDepth = 0; // may exceed MaxLevels; only the first MaxLevels levels indent
    bool InBody = false;
    bool InTitle = false;
    bool InLink = false;
    bool LineHasContent = false;
    bool InTable = false;
    bool Bold = false;
    bool Italic = false;
    int32_t LineHeight = 0;
    int32_t CurrentColumn = -1;
    int32_t ColumnLeft[MaxLevels] = {};
    int32_t ColumnRight[MaxLevels] = {};
    int32_t ColumnPercent[MaxLevels] = {};
    int32_t ColumnY[MaxLevels] = {};
    AnsiString LinkHref;
    // First piece of the word being built: the pieces after the last one that ended at a break
    // (or was a bullet or picture) are the earlier parts of one word split by tags.
    size_t WordStart = 0;
    PageCanvas OwnCanvas; // used while no canvas is given
};

// Folds the white space of a text run into single blanks and decodes &lt; &gt; and &amp;; every
// other entity stays as written.
AnsiString CollapseText(const AnsiString& text);
// True where a line may wrap: blanks, control characters and '-'. Bytes of UTF-8 characters never
// break, so a character is never split and accented letters stay inside their word.
bool IsBreakChar(char c);
