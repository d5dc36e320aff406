/*
 * Computes one colour per pixel row for a two-leg gradient: each channel runs from a toward a
 * middle colour and then on to b. All scaling goes through MulDiv's rounding.
 */
#include "core/gradient.h"

#include <cstdlib>
#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 p = static_cast<qint64>(a) * b;
    // Adds half the divisor before dividing the magnitudes, so halves round away from zero: 5 * 1
    // / 2 gives (10 + 2) / 4 = 3.
    const qint64 q =
        (std::llabs(p) * 2 + std::llabs(static_cast<qint64>(c))) / (2 * std::llabs(static_cast<qint64>(c)));
    const qint64 r = ((p < 0) != (c < 0)) ? -q : q;
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(r);
}

QList<quint32> GradientRowColors(quint32 a, quint32 b, int height, int share)
{
    QList<quint32> rows;
    if (height < 1)
        return rows;
    a &= 0xFFFFFF;
    b &= 0xFFFFFF;
    rows.reserve(height);
    if (a == b) {
        rows.fill(a, height);
        return rows;
    }
    const int L = height;
    const int h = L / 2;
    int A[3], B[3], M[3], E[3];
    for (int c = 0; c < 3; ++c) {
        // Channel 0 is the low byte, so the loop handles red, green and blue in the 0xBBGGRR
        // order.
        A[c] = static_cast<int>((a >> (8 * c)) & 0xFF);
        B[c] = static_cast<int>((b >> (8 * c)) & 0xFF);
        M[c] = A[c] - MulDiv(A[c] - B[c], share, 200);
        // E stretches the A-to-M slope over the full height, because the upper rows divide by L -
        // 1 rather than by h.
        E[c] = A[c] - MulDiv(A[c] - M[c], L, h);
    }
    for (int i = 0; i < L; ++i) {
        quint32 colour = 0;
        for (int c = 0; c < 3; ++c) {
            int v;
            if (i < h)
                v = A[c] + MulDiv(i, E[c] - A[c], L - 1);
            else if (i == h)
                v = M[c];
            else {
                // Past the middle the run starts again from a point that ends at b.
                const int a2 = MulDiv(M[c] - B[c], L, h) + B[c];
                v = a2 + MulDiv(i, B[c] - a2, L - 1);
            }
            colour |= static_cast<quint32>(v & 0xFF) << (8 * c);
        }
        rows.append(colour);
    }
    return rows;
}
