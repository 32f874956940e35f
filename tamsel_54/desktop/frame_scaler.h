// The logical frame scaled into a window of another size with linear
// filtering. The arithmetic is SDL_SoftStretchLinear's (7-bit weights, the
// rows blended first at full precision, one shift at the end), so a pixel
// comes out as it did when SDL scaled the frame; what differs is the cost:
// the weights are worked out once per size, each source row is blended once
// for all the window pixels it feeds, and a frame whose picture changed in a
// few rows scales only the window rows those rows feed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class FrameScaler {
  public:
    // Whether frames in this format can be scaled here: 4 bytes a pixel,
    // 8 bits a channel, as SDL's linear scaler takes them.
    static bool supports(const SDL_PixelFormat* format);

    // Scales all of `src` into `target` of `dst` (same format). With `all`,
    // or when the sizes differ from the last call's or `forget` was called,
    // every row is scaled; otherwise only the rows that show a source row
    // whose pixels changed since the last call. Gives the window's rows that
    // were written as bands of `target`'s width, top to bottom.
    std::vector<SDL_Rect> scale(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& target,
                                bool all);

    // The window no longer shows what was scaled last (a new surface).
    void forget() { known_ = false; }

  private:
    struct Tap {
        int first;   // the first source pixel (row or column)
        int second;  // the next one, or the same at an edge
        int weight;  // of the second, 0..128; the first has 128 - weight
    };
    void prepare(int src_w, int src_h, const SDL_Rect& target);
    void fingerprint_rows(const SDL_Surface* src);
    void blend_rows(const std::uint8_t* top, const std::uint8_t* bottom, int weight);
    void scale_row(std::uint32_t* out) const;
    bool same_row(const SDL_Surface* src, int a, int b) const;

    int src_w_ = 0;
    int src_h_ = 0;
    SDL_Rect target_{0, 0, 0, 0};
    std::vector<Tap> rows_;
    // Per window column: the byte offset of its left source pixel in a
    // blended row and both weights packed for one multiply-add.
    std::vector<std::uint32_t> column_offsets_;
    std::vector<std::uint32_t> column_weights_;
    // A source row blended with the next: 16 bits a channel.
    std::vector<std::uint16_t> blended_;
    // What each source row held when it was last scaled.
    std::vector<std::uint64_t> fingerprints_;
    std::vector<std::uint64_t> previous_fingerprints_;
    std::vector<std::uint64_t> word_factors_;
    bool known_ = false;
};
