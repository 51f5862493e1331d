export default {
  "components2.agentSummary.showAllLines": "Tunjukkan semua {n} baris",
  "components2.agentSummary.showLess": "Tunjukkan kurang",
  "components2.approvalList.actionOrderPlace": "Buat pesanan",
  "components2.approvalList.actionPositionClose": "Tutup kedudukan",
  "components2.approvalList.labelEst": "anggaran",
};
