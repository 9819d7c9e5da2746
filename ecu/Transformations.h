#pragma once
// Base of the optional transformations a variable applies to an external
// coefficient before using it.

class TBaseTransformation {
public:
    TBaseTransformation() = default;
    virtual ~TBaseTransformation() = default;
    TBaseTransformation(const TBaseTransformation&) = delete;
    TBaseTransformation& operator=(const TBaseTransformation&) = delete;

    // Stored with its owner; the coefficient code does not consult it.
    bool Enabled = true;

    // Writes the transformed value to output; 0 on success, the output is
    // used only then.
    virtual int Transform(double value, double& output) = 0;
};
