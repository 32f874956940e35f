#include "frame_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kOne = 128;  // a weight of 1 in 7 bits

// Where each of `dst` pixels samples `src` pixels: the centres of the
// window's pixels mapped onto the source in 16.16 fixed point, rounded as
// SDL rounds them, the fraction cut to 7 bits. Before the first source
// centre a pixel takes the first source pixel; past the last but one, the
// last.
template <typename Tap, typename Edge>
std::vector<Tap> taps(int src, int dst, Edge past_end) {
    const int step =
        static_cast<int>((static_cast<std::uint32_t>(src) << 16) / static_cast<std::uint32_t>(dst));
    int at = static_cast<int>((static_cast<std::int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<Tap> out(static_cast<size_t>(dst));
    for (Tap& tap : out) {
        if (at < 0) {
            tap = Tap{0, std::min(1, src - 1), 0};
        } else if ((at >> 16) > src - 2) {
            tap = past_end();
        } else {
            tap = Tap{at >> 16, (at >> 16) + 1, (at >> 9) & (kOne - 1)};
        }
        at += step;
    }
    return out;
}

std::uint64_t next_factor(std::uint64_t& state) {
    // splitmix64: well spread odd factors, the same on every run.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1u;
}

const std::uint8_t* row_at(const SDL_Surface* s, int y) {
    return static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
}

}  // namespace

bool FrameScaler::supports(const SDL_PixelFormat* format) {
    return format != nullptr && format->BytesPerPixel == 4 &&
           format->format != SDL_PIXELFORMAT_ARGB2101010;
}

void FrameScaler::prepare(int src_w, int src_h, const SDL_Rect& target) {
    src_w_ = src_w;
    src_h_ = src_h;
    target_ = target;
    rows_ = taps<Tap>(src_h, target.h, [src_h] { return Tap{src_h - 1, src_h - 1, 0}; });
    const std::vector<Tap> columns = taps<Tap>(src_w, target.w, [src_w] {
        return Tap{src_w - 2, src_w - 1, kOne};
    });
    column_offsets_.clear();
    column_weights_.clear();
    for (const Tap& c : columns) {
        // A blended pixel is four 16-bit channels.
        column_offsets_.push_back(static_cast<std::uint32_t>(c.first) * 8u);
        column_weights_.push_back(static_cast<std::uint32_t>(kOne - c.weight) |
                                  (static_cast<std::uint32_t>(c.weight) << 16));
    }
    blended_.assign(static_cast<size_t>(src_w) * 4, 0);
    const size_t words = (static_cast<size_t>(src_w) * 4 + 7) / 8;
    word_factors_.resize(words);
    std::uint64_t state = 0x7A6D5E4Cu;
    for (std::uint64_t& f : word_factors_) f = next_factor(state);
    fingerprints_.assign(static_cast<size_t>(src_h), 0);
    previous_fingerprints_.assign(static_cast<size_t>(src_h), 0);
    known_ = false;
}

// A weighted sum of each row's 64-bit words with a distinct odd factor per
// position: a change of any one word always changes it, and a text moved
// along its row does too.
void FrameScaler::fingerprint_rows(const SDL_Surface* src) {
    const size_t bytes = static_cast<size_t>(src_w_) * 4;
    const size_t whole = bytes / 8;
    for (int y = 0; y < src_h_; ++y) {
        const std::uint8_t* row = row_at(src, y);
        std::uint64_t sum[4] = {0, 0, 0, 0};
        size_t i = 0;
        for (; i + 4 <= whole; i += 4) {
            for (size_t k = 0; k < 4; ++k) {
                std::uint64_t word;
                std::memcpy(&word, row + (i + k) * 8, 8);
                sum[k] += word * word_factors_[i + k];
            }
        }
        for (; i < whole; ++i) {
            std::uint64_t word;
            std::memcpy(&word, row + i * 8, 8);
            sum[0] += word * word_factors_[i];
        }
        if (bytes % 8 != 0) {
            std::uint32_t half;
            std::memcpy(&half, row + whole * 8, 4);
            sum[1] += half * word_factors_[whole];
        }
        fingerprints_[static_cast<size_t>(y)] = sum[0] + sum[1] + sum[2] + sum[3];
    }
}

bool FrameScaler::same_row(const SDL_Surface* src, int a, int b) const {
    if (a == b) return true;
    if (fingerprints_[static_cast<size_t>(a)] != fingerprints_[static_cast<size_t>(b)]) {
        return false;
    }
    return std::memcmp(row_at(src, a), row_at(src, b), static_cast<size_t>(src_w_) * 4) == 0;
}

// Two source rows blended at full precision (up to 255 x 128 a channel).
void FrameScaler::blend_rows(const std::uint8_t* top, const std::uint8_t* bottom, int weight) {
    const size_t n = static_cast<size_t>(src_w_) * 4;
    std::uint16_t* out = blended_.data();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w_top = _mm_set1_epi16(static_cast<short>(kOne - weight));
    const __m128i w_bottom = _mm_set1_epi16(static_cast<short>(weight));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w_top),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w_bottom));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w_top),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w_bottom));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), hi);
    }
#endif
    for (; i < n; ++i) {
        out[i] = static_cast<std::uint16_t>((kOne - weight) * top[i] + weight * bottom[i]);
    }
}

// The blended row across the window: each pixel from its two neighbours,
// then the one shift that takes both 7-bit weights off.
void FrameScaler::scale_row(std::uint32_t* out) const {
    const int width = target_.w;
    int x = 0;
#if defined(__SSE2__)
    const std::uint8_t* blended = reinterpret_cast<const std::uint8_t*>(blended_.data());
    for (; x + 2 <= width; x += 2) {
        __m128i a = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(blended + column_offsets_[static_cast<size_t>(x)]));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
            blended + column_offsets_[static_cast<size_t>(x) + 1]));
        // Each channel of the left pixel beside the same of the right one.
        a = _mm_unpacklo_epi16(a, _mm_srli_si128(a, 8));
        b = _mm_unpacklo_epi16(b, _mm_srli_si128(b, 8));
        a = _mm_madd_epi16(
            a, _mm_set1_epi32(static_cast<int>(column_weights_[static_cast<size_t>(x)])));
        b = _mm_madd_epi16(
            b, _mm_set1_epi32(static_cast<int>(column_weights_[static_cast<size_t>(x) + 1])));
        __m128i pixels = _mm_packs_epi32(_mm_srli_epi32(a, 14), _mm_srli_epi32(b, 14));
        pixels = _mm_packus_epi16(pixels, pixels);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), pixels);
    }
#endif
    for (; x < width; ++x) {
        const std::uint16_t* left = blended_.data() + column_offsets_[static_cast<size_t>(x)] / 2;
        const std::uint32_t weights = column_weights_[static_cast<size_t>(x)];
        const std::uint32_t w_left = weights & 0xFFFFu;
        const std::uint32_t w_right = weights >> 16;
        std::uint8_t bytes[4];
        for (int k = 0; k < 4; ++k) {
            bytes[k] = static_cast<std::uint8_t>((w_left * left[k] + w_right * left[k + 4]) >> 14);
        }
        std::memcpy(out + x, bytes, 4);
    }
}

std::vector<SDL_Rect> FrameScaler::scale(const SDL_Surface* src, SDL_Surface* dst,
                                         const SDL_Rect& target, bool all) {
    std::vector<SDL_Rect> bands;
    if (src->w < 2 || src->h < 2 || target.w <= 0 || target.h <= 0) return bands;
    if (src->w != src_w_ || src->h != src_h_ || target.x != target_.x || target.y != target_.y ||
        target.w != target_.w || target.h != target_.h) {
        prepare(src->w, src->h, target);
    }
    fingerprint_rows(src);
    const bool every = all || !known_;
    auto changed = [&](int r) {
        return every || fingerprints_[static_cast<size_t>(r)] !=
                            previous_fingerprints_[static_cast<size_t>(r)];
    };
    auto window_row = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                static_cast<std::ptrdiff_t>(target.y + y) *
                                                    dst->pitch) +
               target.x;
    };
    // The one source row a window row shows alone (both of its rows alike,
    // or the second weighing nothing); -1 when it blends two that differ.
    auto alone = [&](int y) {
        const Tap& t = rows_[static_cast<size_t>(y)];
        return t.weight == 0 || same_row(src, t.first, t.second) ? t.first : -1;
    };
    const size_t row_bytes = static_cast<size_t>(target.w) * 4;
    constexpr int kUnknown = -2;
    int above = kUnknown;  // what `alone` gives for the row above
    for (int y = 0; y < target.h; ++y) {
        const Tap& t = rows_[static_cast<size_t>(y)];
        if (!changed(t.first) && !changed(t.second)) {
            above = kUnknown;
            continue;
        }
        const int source = alone(y);
        bool copied = false;
        if (y > 0 && source >= 0) {
            if (above == kUnknown) above = alone(y - 1);
            // A row showing the same pixels as the one above (a plain band
            // of the picture) is that row again.
            if (above >= 0 && same_row(src, above, source)) {
                std::memcpy(window_row(y), window_row(y - 1), row_bytes);
                copied = true;
            }
        }
        if (!copied) {
            blend_rows(row_at(src, t.first), row_at(src, t.second), t.weight);
            scale_row(window_row(y));
        }
        above = source;
        if (!bands.empty() && bands.back().y + bands.back().h == target.y + y) {
            ++bands.back().h;
        } else {
            bands.push_back(SDL_Rect{target.x, target.y + y, target.w, 1});
        }
    }
    previous_fingerprints_.swap(fingerprints_);
    known_ = true;
    return bands;
}
