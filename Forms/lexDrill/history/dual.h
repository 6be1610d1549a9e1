#ifndef MEMORANT_DUAL_H
#define MEMORANT_DUAL_H

#include <array>
#include <cmath>

// A number that carries its derivatives with respect to n inputs along with its value: forward
// automatic differentiation. An input is made with seed(); every operation applies the chain rule,
// so a formula written once for double gives its gradient when written for Dual.
template <int n> class Dual
{
public:
    using Gradient = std::array<double, n>;

    Dual(double value = 0) : v(value) { d.fill(0); } // NOLINT: a constant converts silently
    static Dual seed(double value, int index)
    {
        Dual x(value);
        x.d[index] = 1;
        return x;
    }

    double value() const { return v; }
    const Gradient &gradient() const { return d; }

    Dual operator-() const { return scaled(-1, -v); }
    Dual &operator+=(const Dual &b)
    {
        v += b.v;
        for (int i = 0; i < n; ++i)
            d[i] += b.d[i];
        return *this;
    }
    Dual &operator-=(const Dual &b)
    {
        v -= b.v;
        for (int i = 0; i < n; ++i)
            d[i] -= b.d[i];
        return *this;
    }
    Dual &operator*=(const Dual &b)
    {
        for (int i = 0; i < n; ++i)
            d[i] = d[i] * b.v + v * b.d[i];
        v *= b.v;
        return *this;
    }
    Dual &operator/=(const Dual &b)
    {
        const double q = v / b.v;
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] - q * b.d[i]) / b.v;
        v = q;
        return *this;
    }
    friend Dual operator+(Dual a, const Dual &b) { return a += b; }
    friend Dual operator-(Dual a, const Dual &b) { return a -= b; }
    friend Dual operator*(Dual a, const Dual &b) { return a *= b; }
    friend Dual operator/(Dual a, const Dual &b) { return a /= b; }
    friend bool operator<(const Dual &a, const Dual &b) { return a.v < b.v; }
    friend bool operator>(const Dual &a, const Dual &b) { return a.v > b.v; }

    friend Dual exp(const Dual &x)
    {
        const double e = std::exp(x.v);
        return x.scaled(e, e);
    }
    friend Dual log(const Dual &x) { return x.scaled(1 / x.v, std::log(x.v)); }
    friend Dual pow(const Dual &x, double p)
    {
        const double r = std::pow(x.v, p);
        return x.scaled(p * std::pow(x.v, p - 1), r);
    }

private:
    // The value f(v) with derivative slope = f'(v).
    Dual scaled(double slope, double result) const
    {
        Dual y(result);
        for (int i = 0; i < n; ++i)
            y.d[i] = slope * d[i];
        return y;
    }

    double v;
    Gradient d;
};

#endif
