// How the chart's figures read and colour, shared by its heading and its drawing.

import { formatSignedPercent, formatSignedUsd } from "../kit/format";
import type { PnlMetric } from "./pnlModel";

export const figure = (metric: PnlMetric, value: number) => (metric.unit === "ratio" ? formatSignedPercent(value) : formatSignedUsd(value));
export const signTone = (value: number) => (value >= 0 ? "text-ok" : "text-danger");
