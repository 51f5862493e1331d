export default {
  "components2.agentSummary.showAllLines": "Tampilkan semua {n} baris",
  "components2.agentSummary.showLess": "Tampilkan lebih sedikit",
  "components2.approvalList.actionOrderPlace": "Pasang order",
  "components2.approvalList.actionPositionClose": "Tutup posisi",
  "components2.approvalList.labelEst": "perk.",
};
