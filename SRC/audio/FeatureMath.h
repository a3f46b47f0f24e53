#pragma once

// Plain functions of the voice front end on 32-bit float arrays.

// x[i] -= the mean of x; nothing for n < 1.
void subtractMean(float* x, int n);
// x[i] -= k * x[i-1] from the end down to 1, then x[0] *= 1 - k; returns x[0].
float preEmphasis(float* x, int n, float k);
// x[i] *= w[i].
void multiplyInPlace(float* x, int n, const float* w);
// ln(1 + sum of x[i]^2).
float frameLogEnergy(const float* x, int n);
// The share of the n - 1 neighbour pairs that change sign or end on 0.
float zeroCrossingRate(const float* x, int n);
// The mel value of FFT bin k for a bin step f (bin frequency / 700):
// 1127 ln(1 + (k - 1) f).
float melScale(int bin, float step);
// (bands[1] + ... + bands[n]) / sqrt(12); 0 for n = 0.
float cepstrumC0(const float* bands, int n);
float invSqrt(float x);
// out[0] = mean square of x (times scale[0]); out[lag] for lags firstLag..
// endLag - 1 the mean lagged product sum (times scale[lag]). Lags from the
// multiple of 4 below firstLag up hold the plain sums. scale may be null;
// out holds at least endLag values.
void autocorrelation(const float* x, int n, int firstLag, int endLag, float* out,
                     const float* scale);
// In-place forward FFT of 2^m points (m = 1..10).
void fftRadix2(float* re, float* im, int m);
