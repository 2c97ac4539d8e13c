// Typed text in the editor: one field at a time, over the name or the number it edits. Letters
// come as text (the keyboard's layout and input method applied, Chinese included); the keys move
// the cursor, take characters back, keep or drop the field.
#include <algorithm>
#include <cctype>

#include "editor/editor.h"
#include "editor/words.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "rules/gbk.h"

namespace editor {

using platform::InputEvent;

namespace {

// The length of the UTF-8 character that starts with byte b (0: b starts none).
size_t charLength(unsigned char b) {
  // Continuation bytes (0x80 to 0xBF) fall below 0xC2 and give 0, as do 0xC0, 0xC1 and bytes above
  // 0xF4. For example, 0xE4 gives 3 and 0xF0 gives 4.
  return b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
}

// Counts every byte that is not a continuation byte (top bits 10), so it counts characters, not
// bytes. For example, "a中" is 4 bytes and counts 2.
size_t countChars(const std::string& s) {
  return size_t(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Only the space character is trimmed, not tabs. A string made only of spaces gives the empty
// string.
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Any field already open is committed first, so moving to another field keeps what was typed. A
// target with neither text nor number access returns without opening a field, after that commit.
// The cursor is a byte offset and starts at the end of the current value.
void Editor::beginEdit(FieldTarget target) {
  if (field_) commitEdit();
  if (target.text) {
    fieldText_ = target.text.get(draft.tower);
  } else if (target.number) {
    fieldText_ = std::to_string(target.number.get(draft.tower));
  } else {
    return;
  }
  fieldCursor_ = fieldText_.size();
  field_ = std::move(target);
  events_.textInput(true);
  dirty_ = true;
}

// Splits the input into whole UTF-8 characters and tests each one on its own. A refused character
// only sets the message, so later characters in the same input can still go in. Each accepted
// character is inserted at the cursor, which then moves past it.
void Editor::typeText(const std::string& utf8) {
  if (!field_) return;
  const int L = config_.language;
  const FieldTarget& f = *field_;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = charLength(static_cast<unsigned char>(utf8[i]));
    // A character is whole only if all n of its bytes lie inside the input and every byte after
    // the first is a continuation byte. Otherwise only its first byte is skipped.
    bool whole = n > 0 && i + n <= utf8.size();
    for (size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      ++i;  // a byte that starts no character
      continue;
    }
    const std::string ch = utf8.substr(i, n);
    i += n;
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    if (n == 1 && (c < 0x20 || c == 0x7F)) continue;  // control characters: never part of a name
    std::string refused;
    // A number takes digits, and a '-' only when negatives are allowed, the cursor is at the front
    // and no '-' is there yet. The limit is 8 bytes and the sign counts, so "-1234567" is already
    // full.
    if (f.number) {
      if (!(std::isdigit(c) ||
            (c == '-' && f.lo < 0 && fieldCursor_ == 0 && fieldText_.find('-') == std::string::npos)))
        refused = say(L, "editor.line.digits_only");
      else if (fieldText_.size() >= 8)
        refused = say(L, "editor.line.number_full");
    } else {
      // A GBK field keeps a character only if converting it to GBK and back gives the same bytes.
      // The length limit counts characters, not bytes, so 40 Chinese characters fit under a limit
      // of 40.
      if (f.chars == FieldTarget::Chars::Quoted && ch == "\"")
        refused = say(L, "editor.line.no_quote");
      else if (f.chars == FieldTarget::Chars::Gbk && gbk::toUtf8(gbk::fromUtf8(ch)) != ch)
        refused = say(L, "editor.line.not_gbk", ch);
      else if (f.chars == FieldTarget::Chars::Word && !(std::isalnum(c) || c == '-' || c == '_'))
        refused = say(L, "editor.line.word_only");
      else if (countChars(fieldText_) >= f.maxChars)
        refused = say(L, "editor.line.text_full");
    }
    if (!refused.empty()) {
      message = refused;
      continue;
    }
    // The whole character is inserted and the cursor moves by its byte length, so the cursor
    // always stays on a character boundary.
    fieldText_.insert(fieldCursor_, ch);
    fieldCursor_ += n;
  }
  dirty_ = true;
}

// The field is closed before anything is checked, so every path, including an unchanged value,
// leaves text input off. The method returns true only when the tower changed, and the snapshot
// taken just before the write makes that change one undo step.
bool Editor::commitEdit() {
  if (!field_) return false;
  const FieldTarget f = std::move(*field_);
  field_.reset();
  events_.textInput(false);
  dirty_ = true;
  if (f.number) {
    // An empty text or a lone "-" leaves the value as it was.
    if (fieldText_.empty() || fieldText_ == "-") return false;
    // At most 8 characters cannot overflow a long long, and clamping to lo..hi makes the int cast
    // exact. For example, "-5" with lo 0 stores 0.
    const long long v = std::clamp(std::stoll(fieldText_), (long long)f.lo, (long long)f.hi);
    if (f.number.get(draft.tower) == int(v)) return false;
    snapshot();
    f.number.set(draft.tower, int(v));
  } else {
    // The text is trimmed before the comparison, so adding only spaces counts as no change.
    const std::string v = trimmed(fieldText_);
    if (f.text.get(draft.tower) == v) return false;
    snapshot();
    f.text.set(draft.tower, v);
  }
  tablesChanged();
  changed();
  return true;
}

// Drops the typed text without touching the tower. The next beginEdit overwrites fieldText_.
void Editor::cancelEdit() {
  if (!field_) return;
  field_.reset();
  events_.textInput(false);
  dirty_ = true;
}

// The keys of a field being edited; every key is the field's while it is open.
bool Editor::fieldKey(const InputEvent& e) {
  if (!field_) return false;
  // Key events other than key-down are still reported as handled, so none of them reach the rest
  // of the editor while a field is open.
  if (e.type != InputEvent::KeyDown) return true;
  // Steps back over continuation bytes to the lead byte of the previous character. At 0 it stays
  // at 0.
  auto back = [&](size_t at) {  // the start of the character before at
    while (at > 0 && (static_cast<unsigned char>(fieldText_[--at]) & 0xC0) == 0x80) {
    }
    return at;
  };
  // Moves past one whole character. At the end of the text it returns the end unchanged.
  auto forward = [&](size_t at) {
    if (at >= fieldText_.size()) return at;
    ++at;
    while (at < fieldText_.size() && (static_cast<unsigned char>(fieldText_[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  dirty_ = true;
  switch (e.key) {
    case platform::VK_RETURN: commitEdit(); break;
    case platform::VK_ESCAPE: cancelEdit(); break;
    case platform::VK_TAB: {
      // next is copied first because commitEdit resets field_, which destroys the target that
      // holds it.
      const std::function<void()> next = field_->next;
      commitEdit();
      if (next) next();
      break;
    }
    case platform::VK_LEFT: fieldCursor_ = back(fieldCursor_); break;
    case platform::VK_RIGHT: fieldCursor_ = forward(fieldCursor_); break;
    case platform::VK_HOME: fieldCursor_ = 0; break;
    case platform::VK_END: fieldCursor_ = fieldText_.size(); break;
    case platform::VK_BACK:
      // Removes the whole character before the cursor. For example, with the cursor just after "中"
      // it erases 3 bytes.
      if (fieldCursor_ > 0) {
        const size_t from = back(fieldCursor_);
        fieldText_.erase(from, fieldCursor_ - from);
        fieldCursor_ = from;
      }
      break;
    // At the end of the text, forward returns the cursor itself, so nothing is erased.
    case platform::VK_DELETE: fieldText_.erase(fieldCursor_, forward(fieldCursor_) - fieldCursor_); break;
    default: break;
  }
  return true;
}

void Editor::drawField() {
  if (!field_) return;
  const FieldTarget& f = *field_;
  fill(f.row - 1, f.col - 1, 14, f.width + 2, 0x101018);
  frame(f.row - 1, f.col - 1, 14, f.width + 2, 0xffff80);
  // A long text scrolls so that the cursor stays in view.
  std::string before = fieldText_.substr(0, fieldCursor_);
  setStyle(assets_.px(10), assets_.font, 0);
  // Drops whole characters from the front until the text before the cursor fits in the field width
  // less 4. Drawing then starts at from, which keeps the cursor on screen.
  size_t from = 0;
  while (from < before.size() && textwidth(before.substr(from)) > assets_.px(f.width - 4)) {
    ++from;
    while (from < before.size() && (static_cast<unsigned char>(before[from]) & 0xC0) == 0x80) ++from;
  }
  text(f.row, f.col + 1, fieldText_.substr(from), 10, 0xffffff, 0, f.width - 2);
  setStyle(assets_.px(10), assets_.font, 0);
  // The cursor's pixel column is the field's scaled column plus the pixel width of the shown text
  // before the cursor. The style is set again first so that textwidth measures with the same font
  // as the drawing.
  const int at = int((f.col + 1) * assets_.rate) + textwidth(before.substr(from));
  IMAGE* page = GetWorkingImage();
  uint32_t* px = page->pixels();
  // The cursor bar is written straight into the working image's pixels: 11 units tall, at least
  // one pixel wide, and clipped to the image on every side.
  for (int y = int(f.row * assets_.rate); y < int((f.row + 11) * assets_.rate) && y < page->getheight(); ++y)
    for (int x = at; x < at + std::max(1, int(assets_.rate / 1.5)) && x < page->getwidth(); ++x)
      if (x >= 0 && y >= 0) px[size_t(y) * size_t(page->getwidth()) + size_t(x)] = 0xffff80;
}

void Editor::renameFloor(int language) {
  const int f = floor;
  // The first floor line shown puts the current floor near the middle of the list, clamped so the
  // list does not run past the last floor. The field's row is then this floor's line within the
  // list.
  const int first = std::clamp(floor - FLOOR_LINES / 2, 0, std::max(0, int(draft.tower.floors.size()) - FLOOR_LINES));
  FieldTarget t;
  // Language 1 edits the Chinese name and any other value edits the English name.
  t.text = access([f, language](Tower& x) -> std::string& {
    return language == 1 ? x.floors[size_t(f)].cn : x.floors[size_t(f)].en;
  });
  t.chars = FieldTarget::Chars::Gbk;
  t.row = FLOOR_ROW + (f - first) * LINE + 1, t.col = PANEL_COL + 16, t.width = 234;
  // Tab reopens the same floor in the other language, since 1 - language swaps 0 and 1.
  t.next = [this, language] { renameFloor(1 - language); };
  message = say(config_.language, language == 1 ? "editor.line.name_floor_cn" : "editor.line.name_floor_en");
  beginEdit(std::move(t));
}

void Editor::renameMonster(int kind, int language) {
  // Kinds the tower does not have open no field. Unlike floor names, this target sets no character
  // rule.
  if (!draft.tower.hasMonster(kind)) return;
  FieldTarget t;
  t.text = access([kind, language](Tower& x) -> std::string& {
    dstring& n = x.monsters[size_t(kind)].name;
    return language == 1 ? n.cn : n.en;
  });
  t.row = FORM_ROW - 13, t.col = PANEL_COL, t.width = 250;
  t.next = [this, kind, language] { renameMonster(kind, 1 - language); };
  message = say(config_.language, language == 1 ? "editor.line.name_monster_cn" : "editor.line.name_monster_en");
  beginEdit(std::move(t));
}

}  // namespace editor
