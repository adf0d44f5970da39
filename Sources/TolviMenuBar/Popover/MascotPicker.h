#pragma once

#include <functional>
#include <vector>

#include <QWidget>

namespace tolvi {

class Settings;

/// The mascot's colour and mouth. A choice is stored at once.
class MascotPicker : public QWidget {
public:
    explicit MascotPicker(Settings& settings);

private:
    QLayout* makeSwatches();
    QWidget* makeMouthSwitch();
    void showChoices();

    Settings& settings_;
    std::vector<std::function<void()>> updates_;
};

} // namespace tolvi
