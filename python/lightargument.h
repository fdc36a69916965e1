#pragma once

#include "core/lightprofile.h"

#include <pybind11/pybind11.h>

#include <string>

/// The light as a call takes it, checked by kfaktor-calc's rules and with its messages: every
/// way into a LightProfile from Python throws pybind11::value_error on what --ring refuses.
class LightArgument
{
public:
    /// The text form, as --ring takes it: "uniform", "annulus:185:215", "gauss", ….
    static LightProfile parse(const std::string &text);
    static LightProfile annulus(double inner, double outer);
    static LightProfile gauss(double radius, double fwhm);
    /// A light argument: None for the uniform light, a Light, or its text form.
    static LightProfile read(pybind11::handle light);
};
