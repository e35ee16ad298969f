#include "platform/gui/ControlLayout.h"

#include <QVariant>
#include <QWidget>

// Both live as dynamic properties, so any widget can carry them without a common base.
namespace {
constexpr const char* TagProperty = "Tag";
constexpr const char* AlignProperty = "Align";
} // namespace

int ControlTag(const QWidget* control) {
    return control->property(TagProperty).toInt();
}

void SetControlTag(QWidget* control, int tag) {
    control->setProperty(TagProperty, tag);
}

TAlign ControlAlign(const QWidget* control) {
    QVariant value = control->property(AlignProperty);
    return value.isValid() ? TAlign(value.toInt()) : alNone;
}

void SetControlAlign(QWidget* control, TAlign align) {
    control->setProperty(AlignProperty, int(align));
}
