#pragma once

#include "views/widgets/card.h"

class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;

namespace brevanta {

class StepNumber;

// One numbered step of a guided form: the number in a circle, a title and a subtitle, and the step's
// content below. An enabled step has a filled primary circle; a disabled one an outlined circle, is
// drawn at 45 % opacity and its content takes no input (nor keyboard focus). Usage:
//   auto *step = new StepCard(2, QStringLiteral("Select Operating Shift"), this);
//   step->contentLayout()->addWidget(shiftList);
//   step->setSubtitle(QStringLiteral("Choose shift timing"));     // on rebuild
//   step->setStepEnabled(seatChosen);
class StepCard : public Card
{
    Q_OBJECT
public:
    StepCard(int number, const QString &title, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    QWidget *content() const { return m_content; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    void setStepEnabled(bool enabled);
    bool isStepEnabled() const { return m_enabled; }

private:
    StepNumber *m_number;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    QGraphicsOpacityEffect *m_fade;
    bool m_enabled = true;
};

} // namespace brevanta
