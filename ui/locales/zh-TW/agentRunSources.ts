export default {
  "agentRun.runDetail.fetchedFromHouse": "擷取了網頁",
  "agentRun.runDetail.fetchedFrom": "從 {source} 擷取",
  "agentRun.runDetail.searchedHouse": "搜尋了網路",
  "agentRun.runDetail.searchedSource": "搜尋了 {source}",
  "agentRun.runDetail.consultedHouse": "查閱了一個來源",
  "agentRun.runDetail.consultedSource": "查閱了 {source}",
};
