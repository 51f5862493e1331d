export default {
  "agentRun.runDetail.fetchedFromHouse": "Đã tải một trang",
  "agentRun.runDetail.fetchedFrom": "Đã tải từ {source}",
  "agentRun.runDetail.searchedHouse": "Đã tìm trên web",
  "agentRun.runDetail.searchedSource": "Đã tìm trong {source}",
  "agentRun.runDetail.consultedHouse": "Đã tham khảo một nguồn",
  "agentRun.runDetail.consultedSource": "Đã tham khảo {source}",
};
