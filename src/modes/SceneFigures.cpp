/*
 * Filters FiguresInScene into a separate list, so callers can dispose figures while walking it.
 */
#include "modes/SceneFigures.h"

#include "gameplay/Figure.h"
#include "gameplay/FigureList.h"

std::vector<Figure*> SceneFigures() {
    std::vector<Figure*> figures;
    for (Figure* figure : FiguresInScene(true)) {
        if (!figure->isDestroying()) figures.push_back(figure);
    }
    return figures;
}
