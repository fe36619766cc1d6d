// A straight line through measured points by weighted least squares, with removal of outliers.
#pragma once

#include <optional>
#include <vector>

/// v = slope * u + intercept
struct FittedLine {
    double slope = 0;
    double intercept = 0;

    double At(double u) const { return slope * u + intercept; }
};

class LineFitter {
public:
    struct Point {
        double u;
        double v;
        float weight = 1;
    };

    LineFitter() = default;
    explicit LineFitter(const std::vector<Point>& points);

    /// In the order of adding, except that the last point takes the place of a removed one.
    const std::vector<Point>& Points() const { return points_; }

    void AddPoint(const Point& point);
    bool RemovePointByIndex(unsigned index);

    /// Nothing unless the points have at least two different values of u.
    std::optional<FittedLine> Fit() const;

    /// Removes the point farthest from the line and fits again, until every error in v is within `tolerance` or two
    /// points are left. Returns the number removed.
    unsigned RemoveOutliers(double tolerance);

private:
    struct WeightedSums {
        double weight = 0;
        double u = 0;
        double v = 0;
        double uu = 0;
        double uv = 0;
    };

    void Accumulate(const Point& point, double weight);
    bool RemoveWorstPoint(double tolerance);

    std::vector<Point> points_;
    WeightedSums sums_;
};
