// Measuring rendered speaker sound: pitch from zero crossings, the spectrum, and where the
// speaker starts and stops sounding.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "audio/speaker_synth.h"

namespace signal_check {

using samples = std::vector<float>;

// Positions, in samples, where the signal rises through zero; interpolated between samples.
inline std::vector<double> rising_crossings(const samples& x, std::size_t from = 0) {
    std::vector<double> at;
    for (std::size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) at.push_back(i - 1 + x[i - 1] / (x[i - 1] - x[i]));
    return at;
}

// The pitch of a steady tone, from the first and last of its rising zero crossings.
inline double pitch_hz(const samples& x, int rate, std::size_t from) {
    const auto at = rising_crossings(x, from);
    if (at.size() < 2) return 0;
    return (at.size() - 1) * static_cast<double>(rate) / (at.back() - at.front());
}

// Where the speaker starts sounding (the signal leaves silence) or stops (it falls silent):
// the crossing of half the tone's peak next to at least half a millisecond of silence.
struct transition {
    double at;
    bool start;
};

inline std::vector<transition> transitions(const samples& x, int rate) {
    const float half = synth_amplitude / 2;
    const float quiet = synth_amplitude / 4;
    const auto min_quiet = static_cast<std::size_t>(rate / 2000);
    std::vector<transition> found;
    auto cross = [&](std::size_t i) {  // |x| crosses `half` between i - 1 and i
        const double a = std::fabs(x[i - 1]) - half;
        const double b = std::fabs(x[i]) - half;
        return i - 1 + a / (a - b);
    };
    bool loud = false;
    std::size_t quiet_run = min_quiet;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (std::fabs(x[i]) < quiet) {
            if (++quiet_run == min_quiet && loud) {
                // Back up to where it last came down through half the peak.
                std::size_t j = i;
                while (j > 1 && std::fabs(x[j - 1]) < half) --j;
                found.push_back({cross(j), false});
                loud = false;
            }
            continue;
        }
        if (!loud && quiet_run >= min_quiet && std::fabs(x[i]) >= half) {
            found.push_back({cross(i), true});
            loud = true;
        }
        if (std::fabs(x[i]) >= half) quiet_run = 0;
    }
    return found;
}

inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    const double pi = std::acos(-1.0);
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w(std::cos(2 * pi / len), -std::sin(2 * pi / len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Magnitudes of the spectrum of `n` samples from `from` (n a power of two), under a
// four-term Blackman-Harris window, whose side lobes lie 92 dB down.
inline std::vector<double> spectrum(const samples& x, std::size_t from, std::size_t n) {
    const double pi = std::acos(-1.0);
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double r = 2 * pi * static_cast<double>(i) / static_cast<double>(n - 1);
        const double w =
            0.35875 - 0.48829 * std::cos(r) + 0.14128 * std::cos(2 * r) - 0.01168 * std::cos(3 * r);
        a[i] = x[from + i] * w;
    }
    fft(a);
    std::vector<double> mag(n / 2 + 1);
    for (std::size_t i = 0; i < mag.size(); ++i) mag[i] = std::abs(a[i]);
    return mag;
}

// The strongest component that is no harmonic of `f0`, in dB against the fundamental.
inline double worst_alias_db(const samples& x, int rate, double f0, std::size_t from,
                             std::size_t n) {
    const auto mag = spectrum(x, from, n);
    const double bin_hz = static_cast<double>(rate) / static_cast<double>(n);
    const double lobe = 5 * bin_hz;  // the window's main lobe, with room to spare
    double fundamental = 0;
    double worst = 0;
    for (std::size_t i = 1; i < mag.size(); ++i) {
        const double f = i * bin_hz;
        const double harmonic = std::round(f / f0) * f0;
        if (std::fabs(f - f0) < lobe) fundamental = std::max(fundamental, mag[i]);
        if (std::fabs(f - harmonic) < lobe || f < 30) continue;
        worst = std::max(worst, mag[i]);
    }
    return 20 * std::log10(worst / fundamental);
}

inline double rms_db(const samples& x, std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i) sum += static_cast<double>(x[i]) * x[i];
    return 10 * std::log10(sum / static_cast<double>(n));
}

}  // namespace signal_check
