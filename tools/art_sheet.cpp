/*
 * Turns a text description into a picture of palette indices. render_sheet reads one command per
 * line and passes its numbers to a painter, which writes straight into the caller's sheet_picture.
 * Commands act in file order: size has to come before the others, a font before text that uses it,
 * and later painting covers earlier. The painter also keeps a map of busy pixels that only the
 * stars consult, so stars belong after whatever they must avoid. Sprites are remembered as they
 * are placed and compared with the finished pixels at the end. A failure stops the work, returning
 * false with a message in error.
 */
#include "art_sheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Moves a and b inward until they rest on non-space characters; a string of nothing but spaces
// gives an empty result. The casts are needed because isspace is undefined for negative char
// values.
std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Keeps the slash, so a file name can be appended directly: "art/sheet.txt" gives "art/", and a
// bare "sheet.txt" gives an empty string.
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Splits a command line into words; a word in double quotes may hold spaces.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        } else if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its word; i then lands
            // past the end and the loop stops.
            const auto end = close == std::string::npos ? line.size() : close;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            auto end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// The whole word has to be a number. "12" reads to the end of the stream and passes, while "12a"
// stops at the letter without reaching the end and fails, as does an empty word.
bool to_int(const std::string& word, int& value) {
    std::istringstream in(word);
    in >> value;
    return in && in.eof();
}

// Reads a file line by line and counts every line, skipped ones included, so that where() can
// prefix an error with the path and the line's real number.
struct line_reader {
    std::ifstream in;
    std::string path;
    int number = 0;

    bool next(std::string& line) {
        if (!std::getline(in, line)) return false;
        ++number;
        // A file with CRLF line ends would otherwise give grid rows one character too wide, since
        // read_pixel_grid compares their untrimmed length.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    std::string where() const { return path + ":" + std::to_string(number) + ": "; }
};

// A comment line starts with '#'; blank lines are skipped too (outside grids).
bool is_comment(const std::string& line) {
    const std::string t = trim(line);
    return t.empty() || t[0] == '#';
}

// One letter's bitmap: an 'X' is ink, and the other characters in a row leave the pixel alone.
struct glyph {
    int width = 0;
    std::vector<std::string> rows;
};

struct font {
    int height = 0;
    std::map<char, glyph> glyphs;
};

// Reads "height N" and, for each "glyph C", the rows that follow it. Row counts are compared with
// the height only after the last line, so the height may stand anywhere in the file.
bool read_font(const std::string& path, font& f, std::string& error) {
    line_reader r{std::ifstream(path), path};
    // The comma operator stores the message and then yields false as the return value; the same
    // form recurs below.
    if (!r.in) return error = "cannot open " + path, false;
    std::string line;
    // Points into the map and stays valid as glyphs are added, because std::map does not move its
    // elements. While it is null no glyph has begun, and a row is reported as an unexpected line.
    glyph* current = nullptr;
    while (r.next(line)) {
        const std::string t = trim(line);
        if (t.rfind("glyph ", 0) == 0) {
            const std::string name = trim(t.substr(6));
            // A space has to be spelled out as "space", because trimming would remove the
            // character itself. '\0' marks a name that is neither.
            char c = name.size() == 1 ? name[0] : name == "space" ? ' ' : '\0';
            if (c == '\0') return error = r.where() + "unknown glyph name " + name, false;
            current = &f.glyphs[c];
        } else if (t.rfind("height ", 0) == 0) {
            if (!to_int(trim(t.substr(7)), f.height) || f.height <= 0)
                return error = r.where() + "bad height", false;
        } else if (current && !t.empty() && (t[0] == '.' || t[0] == 'X')) {
            // The first row sets the glyph's width and the later ones must match it, which lets
            // text() index each row up to that width.
            if (current->width == 0) current->width = static_cast<int>(t.size());
            if (static_cast<int>(t.size()) != current->width)
                return error = r.where() + "glyph rows differ in width", false;
            current->rows.push_back(t);
        } else if (!is_comment(line)) {
            return error = r.where() + "unexpected line: " + t, false;
        }
    }
    for (const auto& [c, g] : f.glyphs)
        if (static_cast<int>(g.rows.size()) != f.height)
            return error = path + ": glyph '" + std::string(1, c) + "' is not " +
                           std::to_string(f.height) + " rows high",
                   false;
    return true;
}

// A letter as written, or else its capital, so labels may be written in either case.
const glyph* find_glyph(const font& f, char c) {
    auto it = f.glyphs.find(c);
    if (it == f.glyphs.end()) it = f.glyphs.find(static_cast<char>(std::toupper(c)));
    return it == f.glyphs.end() ? nullptr : &it->second;
}

// The 4 x 4 ordered-dither thresholds, 0..15.
constexpr std::array<std::array<int, 4>, 4> bayer = {
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// Draws on a sheet it does not own, which must outlive it. start() has to run before any drawing,
// since it sizes both the pixels and the busy map that lies alongside them.
class painter {
public:
    explicit painter(sheet_picture& s) : sheet_(s) {}

    // A fresh sheet of the given size, all colour 0.
    void start(int w, int h) {
        sheet_.width = w;
        sheet_.height = h;
        sheet_.pixels.assign(static_cast<std::size_t>(w) * h, 0);
        busy_.assign(sheet_.pixels.size(), false);
    }

    // Marks an area, with a pixel to spare around it, where stars painted later stay out:
    // a star beside a letter would read as punctuation, one on a planet would be in front.
    void keep_clear(int x, int y, int w, int h) {
        for (int j = y - 1; j <= y + h; ++j)
            for (int i = x - 1; i <= x + w; ++i)
                if (i >= 0 && j >= 0 && i < sheet_.width && j < sheet_.height)
                    busy_[static_cast<std::size_t>(j) * sheet_.width + i] = true;
    }
    // Looks at the neighbours too, so that the arms of a star's cross stay out as well. With an
    // area starting at x = 10, keep_clear marks from column 9; the nearest star to its left is
    // centred on 7, its arm reaches 8, and column 9 stays empty.
    bool clear_around(int x, int y) const {
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i)
                if (i >= 0 && j >= 0 && i < sheet_.width && j < sheet_.height &&
                    busy_[static_cast<std::size_t>(j) * sheet_.width + i])
                    return false;
        return true;
    }

    // Clips to the sheet, so the shapes built on it may hang over an edge.
    void dot(int x, int y, int c) {
        if (x < 0 || y < 0 || x >= sheet_.width || y >= sheet_.height) return;
        sheet_.pixels[static_cast<std::size_t>(y) * sheet_.width + x] =
            static_cast<std::uint8_t>(c);
    }
    // Does not clip as dot() does: the point must lie inside the sheet.
    std::uint8_t at(int x, int y) const {
        return sheet_.pixels[static_cast<std::size_t>(y) * sheet_.width + x];
    }

    // Leaves the busy map alone, as gradient() does, so both can serve as a backdrop for stars.
    void rect(int x, int y, int w, int h, int c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) dot(i, j, c);
    }

    // Top to bottom through the colours, each step blended into the next by dithering.
    void gradient(int x, int y, int w, int h, const std::vector<int>& colours) {
        const int steps = static_cast<int>(colours.size()) - 1;
        for (int j = 0; j < h; ++j) {
            // The position down the area in sixteenths of a colour step. With three colours and 11
            // rows, row 2 gives 2 * 2 * 16 / 10 = 6: band 0, with the pixels whose threshold is
            // below 6 taking the next colour. Row 5 gives 16, purely the middle colour, and row 10
            // gives 32, purely the last. The max() avoids dividing by zero for a single row.
            const int pos = steps == 0 ? 0 : (j * steps * 16) / std::max(1, h - 1);
            const int band = std::min(pos / 16, steps);
            const int frac = pos - band * 16;
            for (int i = 0; i < w; ++i) {
                // The thresholds are picked by sheet position, not by position in the area, so the
                // dither pattern lines up between neighbouring areas.
                const int c = band < steps && frac > bayer[(y + j) & 3][(x + i) & 3]
                                  ? colours[band + 1]
                                  : colours[band];
                dot(x + i, y + j, c);
            }
        }
    }

    // Stars from a fixed generator, so the sheet is the same on every build. The last
    // colour is the brightest; a few of those get a small cross of the middle colour.
    void stars(int x, int y, int w, int h, unsigned seed, int count, const std::vector<int>& c) {
        if (w <= 0 || h <= 0 || c.empty()) return;
        std::uint32_t state = seed * 2654435761u + 1;
        auto next = [&state](int n) {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after short cycles, so they are dropped
            // before taking the remainder.
            return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
        };
        for (int k = 0; k < count; ++k) {
            const int sx = x + next(w), sy = y + next(h);
            // All three numbers are drawn before the busy check below, so a star that is left out
            // does not shift the ones after it.
            const int level = next(16);
            const int n = static_cast<int>(c.size());
            if (!clear_around(sx, sy)) continue;
            if (level >= 15 && n >= 2) {
                const int arm = c[n - 2];
                dot(sx - 1, sy, arm);
                dot(sx + 1, sy, arm);
                dot(sx, sy - 1, arm);
                dot(sx, sy + 1, arm);
                dot(sx, sy, c[n - 1]);
            } else {
                // With three colours, levels 0 to 5 take the first, 6 to 10 the second and 11 to
                // 14 the last; level 15 has become a cross above.
                dot(sx, sy, c[std::min(n - 1, level * n / 16)]);
            }
        }
    }

    // A one-pixel frame around the w x h area at (x, y): lit from the top left.
    void frame(int x, int y, int w, int h, int light, int dark) {
        // Only the four edges are marked, not the area inside, so stars can still appear within
        // the frame.
        keep_clear(x - 1, y - 1, w + 2, 1);
        keep_clear(x - 1, y + h, w + 2, 1);
        keep_clear(x - 1, y, 1, h);
        keep_clear(x + w, y, 1, h);
        for (int i = x - 1; i <= x + w; ++i) {
            dot(i, y - 1, light);
            dot(i, y + h, dark);
        }
        for (int j = y; j < y + h; ++j) {
            dot(x - 1, j, light);
            dot(x + w, j, dark);
        }
        // The loops gave the top right corner to the light top edge and the bottom left one to the
        // dark bottom edge. These two dots hand them to the right and left sides instead.
        dot(x + w, y - 1, dark);
        dot(x - 1, y + h, light);
    }

    // Must advance exactly as text() does, or centred text goes astray. The gap after the last
    // letter is taken off: two glyphs 5 wide at scale 2 give 2 * 6 * 2 - 2 = 22. Characters
    // without a glyph take no room in either method.
    int text_width(const font& f, const std::string& s, int scale) const {
        int w = 0;
        for (char c : s)
            if (const glyph* g = find_glyph(f, c)) w += (g->width + 1) * scale;
        return w > 0 ? w - scale : 0;
    }

    // Scaled text whose rows take the colours top to bottom, with an outline around the
    // letters and a shadow below right (-1: none).
    void text(const font& f, int x, int y, int scale, const std::vector<int>& colours, int outline,
              int shadow, const std::string& s) {
        // The ink of the whole string is gathered first so that it can be painted in layers:
        // shadow, then outline, then letters. Painting letter by letter would let one letter's
        // outline cover its neighbour.
        std::vector<std::pair<int, int>> ink;
        int pen = x;
        for (char ch : s) {
            const glyph* found = find_glyph(f, ch);
            if (!found) continue;
            const glyph& g = *found;
            for (int j = 0; j < f.height; ++j)
                for (int i = 0; i < g.width; ++i)
                    if (g.rows[j][i] == 'X')
                        for (int sj = 0; sj < scale; ++sj)
                            for (int si = 0; si < scale; ++si)
                                ink.emplace_back(pen + i * scale + si, y + j * scale + sj);
            pen += (g.width + 1) * scale;
        }
        // Reaches one pixel above and left for the outline, and far enough below and right for a
        // shadow two pixels away.
        keep_clear(x - 1, y - 1, pen - x + 3, f.height * scale + 3);
        if (shadow >= 0)
            for (auto [px, py] : ink) {
                // The outline covers the pixels next to the ink, so behind one the shadow has to
                // move out by two to be seen.
                const int d = outline >= 0 ? 2 : 1;
                dot(px + d, py + d, shadow);
            }
        if (outline >= 0)
            for (auto [px, py] : ink)
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) dot(px + di, py + dj, outline);
        const int h = f.height * scale;
        const int n = static_cast<int>(colours.size());
        // Splits the height evenly among the colours: with 14 rows and three colours, rows 0 to 4
        // take the first, 5 to 9 the second and 10 to 13 the third.
        for (auto [px, py] : ink) dot(px, py, colours[std::min(n - 1, (py - y) * n / h)]);
    }

    // A ball lit from the top left, through the colours from bright to dark, dithered.
    void planet(int cx, int cy, int r, const std::vector<int>& colours) {
        // The direction towards the light: left, up and out of the screen. It is not of unit
        // length, so the brightness is divided by ln.
        const double lx = -0.5, ly = -0.6, lz = 0.62;
        const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
        const int n = static_cast<int>(colours.size());
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                // Measured at the pixel's centre, which makes the disc 2 * r pixels wide: at x =
                // cx + r the value is just over 1 and the pixel is skipped.
                const double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
                const double d2 = nx * nx + ny * ny;
                if (d2 > 1.0) continue;
                // The dot product of the surface normal and the light, where the root is the
                // height of the ball at this pixel. It falls below zero on the far side, which the
                // clamp turns into the darkest colour.
                const double lit = (nx * lx + ny * ly + std::sqrt(1.0 - d2) * lz) / ln;
                const int pos = static_cast<int>(std::clamp(1.0 - lit, 0.0, 1.0) * (n - 1) * 16);
                const int band = std::min(pos / 16, n - 1);
                const int frac = pos - band * 16;
                const bool up = band < n - 1 && frac > bayer[y & 3][x & 3];
                dot(x, y, colours[up ? band + 1 : band]);
                // Marked pixel by pixel rather than as a square, so stars may still appear near
                // the corners around the disc.
                keep_clear(x, y, 1, 1);
            }
    }

    // Shows all 256 indices, 16 to a row: index 35 lies in column 3 of row 2.
    void swatch(int x, int y, int cell) {
        keep_clear(x, y, 16 * cell, 16 * cell);
        for (int i = 0; i < 256; ++i) rect(x + (i % 16) * cell, y + (i / 16) * cell, cell, cell, i);
    }

    // When opaque, colour 0 is written like any other; otherwise it leaves what is already there.
    void grid(const pixel_grid& g, int x, int y, bool opaque) {
        keep_clear(x, y, g.width, g.height);
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i) {
                const std::uint8_t c = g.pixels[static_cast<std::size_t>(j) * g.width + i];
                if (opaque || c != 0) dot(x + i, y + j, c);
            }
    }

private:
    sheet_picture& sheet_;
    // One flag per sheet pixel, in the same row order as the pixels.
    std::vector<bool> busy_;
};

}  // namespace

// Has two states: outside the grid, lines are trimmed and split into commands, while inside it
// each line is taken exactly as written, so spaces and '#' can stand for colours.
bool read_pixel_grid(const std::string& path, pixel_grid& grid, std::string& error) {
    line_reader r{std::ifstream(path), path};
    if (!r.in) return error = "cannot open " + path, false;
    // Clears whatever the caller's grid held, and puts the position back to -1 so that a missing
    // "at" can be noticed.
    grid = pixel_grid{};
    grid.path = path;
    std::map<char, int> legend;
    std::string line;
    bool in_grid = false;
    int rows = 0;
    while (r.next(line)) {
        if (in_grid) {
            // Tested before the width, so "end" closes the grid whatever the row width is.
            if (trim(line) == "end") {
                in_grid = false;
                continue;
            }
            if (static_cast<int>(line.size()) != grid.width)
                return error = r.where() + "row is " + std::to_string(line.size()) + " wide, not " +
                               std::to_string(grid.width),
                       false;
            // Too many rows are caught here, before their pixels are added; too few are caught
            // after the loop.
            if (rows == grid.height) return error = r.where() + "more rows than the size", false;
            for (char c : line) {
                const auto it = legend.find(c);
                if (it == legend.end())
                    return error = r.where() + "'" + std::string(1, c) + "' has no colour", false;
                grid.pixels.push_back(static_cast<std::uint8_t>(it->second));
            }
            ++rows;
            continue;
        }
        if (is_comment(line)) continue;
        const auto words = split_words(line);
        // There is at least one word, because is_comment has already turned blank lines away.
        const std::string& cmd = words[0];
        if (cmd == "at" && words.size() == 3) {
            if (!to_int(words[1], grid.x) || !to_int(words[2], grid.y))
                return error = r.where() + "bad position", false;
        } else if (cmd == "size" && words.size() == 3) {
            if (!to_int(words[1], grid.width) || !to_int(words[2], grid.height) ||
                grid.width <= 0 || grid.height <= 0)
                return error = r.where() + "bad size", false;
        } else if (cmd == "colour" && words.size() >= 3 && words[1].size() == 1) {
            int index = 0;
            if (!to_int(words[2], index) || index < 0 || index > 255)
                return error = r.where() + "colour index must be 0..255", false;
            // A quoted " " gives a one-character word too, so a space can have a colour. Naming a
            // character again replaces its index.
            legend[words[1][0]] = index;
        } else if (cmd == "grid" && words.size() == 1) {
            if (grid.width == 0) return error = r.where() + "grid before size", false;
            in_grid = true;
        } else {
            return error = r.where() + "unexpected line: " + trim(line), false;
        }
    }
    if (in_grid) return error = path + ": grid without end", false;
    if (rows != grid.height)
        return error =
                   path + ": " + std::to_string(rows) + " rows, not " + std::to_string(grid.height),
               false;
    return true;
}

bool render_sheet(const std::string& path, sheet_picture& sheet, std::string& error) {
    line_reader r{std::ifstream(path), path};
    if (!r.in) return error = "cannot open " + path, false;
    const std::string folder = folder_of(path);
    sheet = sheet_picture{};
    painter paint(sheet);
    font small_font;
    std::string line;
    while (r.next(line)) {
        if (is_comment(line)) continue;
        const auto words = split_words(line);
        const std::string& cmd = words[0];
        // Every number after the command, up to the first word that is not one.
        std::vector<int> n;
        std::size_t first_text = 1;
        for (; first_text < words.size(); ++first_text) {
            int v = 0;
            if (!to_int(words[first_text], v)) break;
            n.push_back(v);
        }
        // For example, text 160 20 2 0 -1 15 14 "HELLO WORLD" gives seven numbers and one text
        // word; without the quotes only HELLO would be used.
        const std::string text = first_text < words.size() ? words[first_text] : "";
        auto need = [&](std::size_t count, bool wants_text) {
            if (n.size() < count || (wants_text && first_text >= words.size())) {
                error = r.where() + "too few arguments for " + cmd;
                return false;
            }
            return true;
        };
        // Call need() first: from must not exceed the number of values, and the shapes that take a
        // colour list rely on it holding at least one.
        auto rest = [&](std::size_t from) { return std::vector<int>(n.begin() + from, n.end()); };

        if (cmd == "size") {
            if (!need(2, false)) return false;
            if (n[0] <= 0 || n[1] <= 0) return error = r.where() + "bad size", false;
            paint.start(n[0], n[1]);
            continue;
        }
        // start() always leaves at least one pixel, so an empty picture means that no size has
        // been read.
        if (sheet.pixels.empty()) return error = r.where() + "size must come first", false;
        if (cmd == "font") {
            if (!need(0, true) || !read_font(folder + text, small_font, error)) {
                if (error.empty()) error = r.where() + "font needs a file";
                return false;
            }
        } else if (cmd == "rect") {
            if (!need(5, false)) return false;
            paint.rect(n[0], n[1], n[2], n[3], n[4]);
        } else if (cmd == "gradient") {
            if (!need(5, false)) return false;
            paint.gradient(n[0], n[1], n[2], n[3], rest(4));
        } else if (cmd == "stars") {
            if (!need(7, false)) return false;
            paint.stars(n[0], n[1], n[2], n[3], static_cast<unsigned>(n[4]), n[5], rest(6));
        } else if (cmd == "frame") {
            if (!need(6, false)) return false;
            paint.frame(n[0], n[1], n[2], n[3], n[4], n[5]);
        } else if (cmd == "planet") {
            if (!need(4, false)) return false;
            paint.planet(n[0], n[1], n[2], rest(3));
        } else if (cmd == "swatch") {
            if (!need(3, false)) return false;
            paint.swatch(n[0], n[1], n[2]);
        } else if (cmd == "text" || cmd == "ctext") {
            // text X Y SCALE OUTLINE SHADOW COLOURS... "WORDS"; ctext centres on X.
            if (!need(6, true)) return false;
            if (small_font.height == 0) return error = r.where() + "no font yet", false;
            int x = n[0];
            // A label 45 pixels wide centred on 160 starts at 160 - 22 = 138.
            if (cmd == "ctext") x -= paint.text_width(small_font, text, n[2]) / 2;
            paint.text(small_font, x, n[1], n[2], rest(5), n[3], n[4], text);
        } else if (cmd == "sprite" || cmd == "stamp") {
            pixel_grid g;
            if (!need(cmd == "stamp" ? 2 : 0, true)) return false;
            if (!read_pixel_grid(folder + text, g, error)) return false;
            if (cmd == "sprite") {
                // This also catches a file without an "at", whose position is still -1.
                if (g.x < 0 || g.y < 0 || g.x + g.width > sheet.width ||
                    g.y + g.height > sheet.height)
                    return error = g.path + ": needs an \"at\" inside the sheet", false;
                // Drawn opaque so that the sheet holds the sprite's colour 0 pixels too; the check
                // at the end compares those as well.
                paint.grid(g, g.x, g.y, true);
                sheet.sprites.push_back(g);
            } else {
                // A stamp takes its position from the command, not from its file, and is not
                // remembered as a sprite, so later commands may paint over it.
                paint.grid(g, n[0], n[1], false);
            }
        } else {
            return error = r.where() + "unknown command: " + cmd, false;
        }
    }
    if (sheet.pixels.empty()) return error = path + ": no size given", false;
    // The game cuts the sprites from the sheet, so nothing drawn later may touch them.
    for (const auto& g : sheet.sprites)
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                if (paint.at(g.x + i, g.y + j) !=
                    g.pixels[static_cast<std::size_t>(j) * g.width + i])
                    return error = g.path + ": painted over after it was placed", false;
    return true;
}
